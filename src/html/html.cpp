#include "html/html.h"

#include <filesystem>
#include <system_error>

#include "content/unpack.h"
#include "error/error.h"
#include "error/messages.h"
#include "layout/layout.h"
#include "ui/application.h"
#include "ui/bind.h"

namespace {

ui::FormStyle pageStyle()
{
    return {.clientSize = layout::pageWindow.clientSize,
            .forcedSize = layout::pageWindow.forcedSize,
            .alwaysOnTop = true,
            .stretchPicture = true,
            .rightToLeft = true,
            .title = QStringLiteral("صفحة معلومات")};
}

}  // namespace

Thtmlf::Thtmlf(ui::Application& app, const content::Catalogue& catalogue, const content::WorkingDir& workdir)
    : ui::Form(app, pageStyle()), catalogue_(catalogue), workdir_(workdir)
{
    setPicture(
        {.name = "page", .natural = catalogue.find("jpg", "page").bytes(), .sharp = catalogue.sharpPicture("page")});
    const layout::PageWindow& at = layout::pageWindow;
    // Created first of the controls: the only one that takes focus, so first in the tab order.
    WebBrowser1 = new ui::WebView(this);
    WebBrowser1->setGeometry(at.webView);
    WebBrowser1->setAccessibleName(QStringLiteral("الصفحة"));
    Label1 = new ui::HotArea(this, at.close.rect, at.close.caption);
    Label2 = new ui::HotArea(this, at.minimise.rect, at.minimise.caption);
    Label3 = new ui::HotArea(this, at.back.rect, at.back.caption);
    ui::bindEvent(Label1, &ui::HotArea::clicked, this, [this] { Label1Click(); });
    ui::bindEvent(Label2, &ui::HotArea::clicked, this, [this] { Label2Click(); });
    ui::bindEvent(Label3, &ui::HotArea::clicked, this, [this] { Label1Click(); });
    opener_ = new ui::DesktopOpener(this);
    ui::bindEvent(WebBrowser1, &ui::WebView::linkLeavesBook, this,
                  [this](const QUrl& address) { WebBrowser1LinkLeavesBook(address); });
    ui::bindEvent(opener_, &ui::DesktopOpener::failed, this, [this](const QUrl& address) { OpenerFailed(address); });
}

void Thtmlf::showPage(int page)
{
    content::unpackPage(catalogue_, workdir_, page);
    const std::filesystem::path file = workdir_.pageFile(page);
    try {
        WebBrowser1->navigate(QString::fromStdU16String(file.u16string()));
    } catch (...) {
        // The entry is abandoned before the window shows; its page file goes as on a close.
        workdir_.remove(file);
        throw;
    }
    showModal();
    workdir_.remove(file);
}

void Thtmlf::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape)
        Label1Click();
}

void Thtmlf::Label1Click()
{
    closeForm();
}

void Thtmlf::Label2Click()
{
    app().minimize();
}

void Thtmlf::WebBrowser1LinkLeavesBook(const QUrl& address)
{
    // The windows stay on top: the browser would open unseen beneath them.
    app().minimize();
    opener_->open(address);
}

void Thtmlf::OpenerFailed(const QUrl& address)
{
    // Back as they were, so that the box is seen over the page it came from.
    app().restore();
    throw kitab::Error(kitab::format(kitab::message::kNoProgramForAddress, address.toDisplayString().toStdString()));
}
