// Program entry: no arguments, environment or configuration are read.
#include <exception>

#include <QApplication>

#include "app/program.h"
#include "content/resources.h"
#include "content/workdir.h"

int main(int argc, char** argv)
{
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
