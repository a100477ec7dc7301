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
#include <QScopeGuard>

#include <algorithm>

namespace kv {
namespace {

// A PDF the engine finished ends with "startxref", the offset of its
// cross-reference table, and "%%EOF" with its line end. A file cut short
// anywhere does not end so, and one missing a piece before its end has no
// table where the end says.
bool isCompletePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (!file.seek(std::max<qint64>(0, size - 64)))
        return false;
    const QByteArray tail = file.readAll();
    if (!tail.endsWith("%%EOF\n") && !tail.endsWith("%%EOF\r\n"))
        return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qint64 table = tail.mid(at + 9).split('%').value(0).trimmed().toLongLong(&ok);
    if (!ok || table < 0 || table + 4 > size || !file.seek(table))
        return false;
    return file.read(4) == "xref";
}

} // namespace

bool runPrintJob(
    QPrinter& printer, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw)
{
    const auto restore
        = qScopeGuard([&printer, before = printer.pageLayout().orientation()] { printer.setPageOrientation(before); });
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
    return ran && !refused && printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool printPages(QWidget* parent, QPageLayout::Orientation orientation, const std::function<void(const NewPage&)>& draw)
{
    QPrinter& printer = kv::printer();
    // A print to a file that exists asks first, for the very name the print
    // dialog gives; No shows the dialog again, as the save dialogs do.
    for (;;) {
        if (!dialogs().printDialog(parent, printer))
            return false;
        const QString chosen = printer.outputFileName();
        if (chosen.isEmpty() || confirmReplace(parent, chosen))
            break;
    }
    const QString fileName = printer.outputFileName();
    if (fileName.isEmpty()) {
        if (runPrintJob(printer, orientation, draw))
            return true;
        // The next print starts on engines that have not failed.
        renewPrinterEngines();
        messageBox(QStringLiteral("印刷できませんでした"), MsgButtons::Ok, parent);
        return false;
    }

    // A print to a file is saved like any other file: it is written beside
    // the old file and takes its place only once the print has succeeded.
    PendingFile file(fileName);
    if (!file.isOpen()) {
        messageBox(file.message(), MsgButtons::Ok, parent);
        return false;
    }
    file.closeHandle();
    // It is drawn on a printer of its own, set up as the dialog left the
    // program's printer: that one keeps its settings whatever the print
    // meets, and a write that failed (a full disk) does not stay with it and
    // spoil the prints after.
    QPrinter job(QPrinter::HighResolution);
    job.setOutputFormat(QPrinter::PdfFormat);
    job.setOutputFileName(file.temporaryPath());
    job.setResolution(printer.resolution());
    job.setPageLayout(printer.pageLayout());
    job.setFullPage(printer.fullPage());
    job.setColorMode(printer.colorMode());
    job.setDocName(printer.docName());
    job.setCreator(printer.creator());
    job.setPdfVersion(printer.pdfVersion());
    job.setFontEmbeddingEnabled(printer.fontEmbeddingEnabled());
    if (!runPrintJob(job, orientation, draw) || !isCompletePdf(file.temporaryPath())) {
        // The old file stays as it was; the pending one goes with `file`.
        messageBox(QStringLiteral("印刷できませんでした\r\n") + QFileInfo(fileName).fileName(), MsgButtons::Ok, parent);
        return false;
    }
    if (!file.commit()) {
        messageBox(file.message(), MsgButtons::Ok, parent);
        return false;
    }
    return true;
}

} // namespace kv
