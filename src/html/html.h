// The page window: one of the three information pages in a web view.
#pragma once

#include "content/catalogue.h"
#include "content/workdir.h"
#include "ui/desktopopener.h"
#include "ui/form.h"
#include "ui/hotarea.h"
#include "ui/webview.h"

class Thtmlf : public ui::Form {
    Q_OBJECT
public:
    Thtmlf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir);

    ui::WebView* WebBrowser1;
    ui::HotArea* Label1;  // close button
    ui::HotArea* Label2;  // minimise button
    ui::HotArea* Label3;  // back caption

    // A page entry of the main menu: unpacks page 1..pageCount(), shows it modally, deletes its file.
    // A failure to unpack propagates before the window shows.
    void showPage(int page);

protected:
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void Label1Click();
    void Label2Click();
    void WebBrowser1LinkLeavesBook(const QUrl& address);
    void OpenerFailed(const QUrl& address);

    const content::Catalogue& catalogue_;
    const content::WorkingDir workdir_;
    ui::DesktopOpener* opener_;
};
