#include "convert.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace bookcheck {

namespace {

// The converter holds itself to a minute (tools/mkbook/limits.py); past this it is stuck.
constexpr int kConverterSeconds = 90;

// Why the converter gave no section, as the finding says it; empty when it did.
std::string converterFault(QProcess& converter)
{
    if (!converter.waitForFinished(kConverterSeconds * 1000)) {
        if (converter.state() == QProcess::NotRunning)
            return "the section converter could not be run";
        converter.kill();
        converter.waitForFinished(-1);
        return "the section converter did not finish in " + std::to_string(kConverterSeconds) + " s";
    }
    if (converter.exitStatus() != QProcess::NormalExit)
        return "the section converter stopped before it finished (it ran out of time or memory)";
    return {};
}

}  // namespace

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
        if (const std::string fault = converterFault(converter); !fault.empty()) {
            findings.add(section.source.path, 1, fault);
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
