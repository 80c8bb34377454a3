// Qt's own strings come in Arabic and right to left once its translations are installed.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/translations.h"

TEST(QtTranslations, TurnQtsOwnButtonsAndMenusArabicAndRightToLeft)
{
    ASSERT_TRUE(installArabicQtTranslations(*qApp)) << "Qt's Arabic translations are not installed";
    const QString ok = QCoreApplication::translate("QPlatformTheme", "OK");
    EXPECT_NE(ok, QStringLiteral("OK"));
    EXPECT_TRUE(ok.front().script() == QChar::Script_Arabic) << ok.toStdString();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

    // The term boxes' context menu, as Qt builds it.
    QLineEdit edit(QStringLiteral("نص"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    bool arabicItem = false;
    for (const QAction* action : menu->actions())
        arabicItem |= !action->text().isEmpty() && action->text().front().script() == QChar::Script_Arabic;
    EXPECT_TRUE(arabicItem);
}
