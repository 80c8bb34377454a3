/*
 * Hands the splash and menu constructors their form attributes, and builds the application icon
 * from whichever embedded pictures decode.
 */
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
    // This size and the menu's hot areas come from one layout table, so they must change together.
    return {
        .clientSize = layout::mainMenu.clientSize, .alwaysOnTop = true, .title = QStringLiteral("القائمة الرئيسية")};
}

void applyIcon(const content::Catalogue& catalogue)
{
    // QPixmap needs the application object to exist already.
    QIcon icon;
    for (const char* name : {"icon", "icon-256"}) {
        if (!catalogue.contains("png", name))
            continue;
        const content::Resource& png = catalogue.find("png", name);
        QImage image;
        // An undecodable picture is skipped, so the other size can still serve.
        if (image.loadFromData(png.data, static_cast<int>(png.size), "PNG"))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

}  // namespace skin
