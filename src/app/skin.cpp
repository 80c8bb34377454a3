#include "app/skin.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

#include "content/identity.h"
#include "layout/layout.h"

namespace skin {

ui::FormStyle splashStyle()
{
    return {.clientSize = layout::splash.clientSize, .title = QString::fromUtf8(content::bookTitle())};
}

ui::FormStyle mainStyle()
{
    return {
        .clientSize = layout::mainMenu.clientSize, .alwaysOnTop = true, .title = QStringLiteral("القائمة الرئيسية")};
}

void applyIcon(const content::Catalogue& catalogue)
{
    if (!catalogue.contains("png", "icon"))
        return;
    const content::Resource& icon = catalogue.find("png", "icon");
    QImage image;
    if (image.loadFromData(icon.data, static_cast<int>(icon.size), "PNG"))
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

}  // namespace skin
