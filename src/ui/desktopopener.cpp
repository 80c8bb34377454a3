#include "ui/desktopopener.h"

#include <QProcess>

namespace ui {

namespace {

// The opener runs under a shell of its own that waits for it and passes on its status. Where
// there is no desktop environment it knows, xdg-open runs the browser itself and lasts as long;
// ending the shell when the program ends leaves the opener, and the browser, running.
// The address is the shell's argument, never a part of its script.
const QString kScript = QStringLiteral("xdg-open \"$1\"; exit $?");

}  // namespace

DesktopOpener::~DesktopOpener()
{
    for (QProcess* shell : findChildren<QProcess*>()) {
        shell->disconnect(this);
        if (shell->state() != QProcess::NotRunning) {
            shell->kill();
            shell->waitForFinished();
        }
    }
}

void DesktopOpener::open(const QUrl& address)
{
    auto* shell = new QProcess(this);
    shell->setProgram(QStringLiteral("/bin/sh"));
    shell->setArguments({QStringLiteral("-c"), kScript, QStringLiteral("sh"), address.toString(QUrl::FullyEncoded)});
    shell->setStandardInputFile(QProcess::nullDevice());
    shell->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(shell, &QProcess::errorOccurred, this, [this, shell, address](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        shell->deleteLater();
        emit failed(address);
    });
    connect(shell, &QProcess::finished, this, [this, shell, address](int status, QProcess::ExitStatus how) {
        shell->deleteLater();
        if (how != QProcess::NormalExit || status != 0)
            emit failed(address);
    });
    shell->start();
}

}  // namespace ui
