// Program entry: no arguments or configuration are read; the environment only picks the window system.
#include <exception>

#include <QApplication>

#include "app/program.h"
#include "app/windowsystem.h"
#include "content/resources.h"
#include "content/workdir.h"

int main(int argc, char** argv)
{
    askForWindowSystem();
    QApplication qt(argc, argv);
    const content::Catalogue catalogue(content::embeddedResources());
    try {
        Program program(catalogue, content::WorkingDir::forCurrentUser());
        return program.run();
    } catch (const std::exception& e) {
        // A window that cannot be made (a broken picture) leaves nothing to run.
        ui::showError(QString::fromUtf8(e.what()));
        return 1;
    }
}
