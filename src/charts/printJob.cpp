// SPDX-License-Identifier: GPL-3.0-or-later
// One way to print on the program's printer.
#include "charts/printJob.h"

#include "core/paint/tePaint.h"
#include "platform/core/fileSave.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printer.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>
#include <optional>

namespace kv {
namespace {

// A PDF the engine finished ends with its end-of-file mark; one cut short by
// a failed write does not.
bool isCompletePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().contains("%%EOF");
}

} // namespace

bool printPages(QWidget* parent, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw)
{
    QPrinter& printer = kv::printer();
    if (!dialogs().printDialog(parent, printer))
        return false;
    const QPageLayout::Orientation before = printer.pageLayout().orientation();

    // A print to a file is saved like any other file: it is written beside
    // the old file and takes its place only once the print has succeeded.
    const QString fileName = printer.outputFileName();
    std::optional<PendingFile> file;
    if (!fileName.isEmpty()) {
        file.emplace(fileName);
        if (!file->isOpen()) {
            messageBox(file->message(), MsgButtons::Ok, parent);
            return false;
        }
        file->closeHandle();
        printer.setOutputFileName(file->temporaryPath());
    }

    printer.setPageOrientation(orientation);
    bool ran = false;
    bool refused = false;
    {
        PrinterCanvas canvas(printer);
        if (canvas.isActive() && ePaint) {
            ePaint->setCanvas(&canvas);
            draw([&canvas, &refused] {
                const bool started = canvas.newPage();
                refused = refused || !started;
                return started;
            });
            ran = true;
        }
        canvas.finish();
    }
    printer.setPageOrientation(before);
    if (file)
        printer.setOutputFileName(fileName);

    bool ok
        = ran && !refused && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    if (ok && file && printer.outputFormat() == QPrinter::PdfFormat)
        ok = isCompletePdf(file->temporaryPath());
    if (!ok) {
        // The next print starts on engines that have not failed.
        renewPrinterEngines();
        // The old file stays as it was; the pending one goes with `file`.
        QString text = QStringLiteral("印刷できませんでした");
        if (file)
            text += QStringLiteral("\r\n") + QFileInfo(fileName).fileName();
        messageBox(text, MsgButtons::Ok, parent);
        return false;
    }
    if (file && !file->commit()) {
        messageBox(file->message(), MsgButtons::Ok, parent);
        return false;
    }
    return true;
}

} // namespace kv
