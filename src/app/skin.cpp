#include "app/skin.h"

#include <QApplication>
#include <QIcon>
#include <QImage>

namespace skin {

ui::FormStyle splashStyle()
{
    return {.clientSize = {552, 316}, .title = QStringLiteral("في صحبة الكتاب")};
}

ui::FormStyle mainStyle()
{
    return {.clientSize = {640, 480}, .alwaysOnTop = true, .title = QStringLiteral("القائمة الرئيسية")};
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
