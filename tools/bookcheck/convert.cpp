#include "convert.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace bookcheck {

std::vector<bool> convertSections(const bookdesc::Description& description, const std::filesystem::path& folder,
                                  Findings& findings)
{
    std::vector<bool> converted;
    for (std::size_t i = 0; i < description.sections.size(); ++i) {
        const bookdesc::Section& section = description.sections[i];
        const std::filesystem::path rtf = folder / ("trial" + std::to_string(i + 1) + ".rtf");
        QProcess converter;
        // Arguments go to the converter as they are: no shell sees the publisher's file names.
        converter.start(QStringLiteral(KITAB_PYTHON),
                        {QStringLiteral(KITAB_MKBOOK), QString::fromStdString(section.source.path.string()),
                         QString::fromStdString(rtf.string())});
        if (!converter.waitForFinished(-1) || converter.exitStatus() != QProcess::NormalExit) {
            findings.add(section.source.path, 1, "the section converter could not be run");
            converted.push_back(false);
            continue;
        }
        // The converter's own message already names the file, the line and the cause.
        if (converter.exitCode() != 0)
            findings.add(QString::fromUtf8(converter.readAllStandardError()).trimmed().toStdString());
        converted.push_back(converter.exitCode() == 0);
    }
    return converted;
}

}  // namespace bookcheck
