// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one printer.
#include "platform/gui/printer.h"

#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>

#include <memory>

namespace kv {
namespace {

class ProgramPrinter final : public QPrinter {
public:
    ProgramPrinter()
        : QPrinter(QPrinter::HighResolution)
    {
        setPageSize(QPageSize(QPageSize::A4));
    }

    void takeEngines(QPrintEngine* print, QPaintEngine* paint) { setEngines(print, paint); }

    void renewEngines()
    {
        // The engines of a printer of the same kind, which keeps them; the
        // settings follow, the printer first (choosing one resets the page).
        auto host = std::make_unique<QPrinter>(QPrinter::HighResolution);
        host->setOutputFormat(outputFormat());
        if (outputFormat() == QPrinter::NativeFormat)
            host->setPrinterName(printerName());
        if (host->outputFormat() != outputFormat())
            return;
        QPrintEngine* from = printEngine();
        QPrintEngine* to = host->printEngine();
        for (const QPrintEngine::PrintEnginePropertyKey key :
            { QPrintEngine::PPK_PrinterName, QPrintEngine::PPK_OutputFileName, QPrintEngine::PPK_Resolution,
                QPrintEngine::PPK_ColorMode, QPrintEngine::PPK_CopyCount, QPrintEngine::PPK_CollateCopies,
                QPrintEngine::PPK_Duplex, QPrintEngine::PPK_PageOrder, QPrintEngine::PPK_PaperSource,
                QPrintEngine::PPK_FullPage, QPrintEngine::PPK_DocumentName, QPrintEngine::PPK_Creator,
                QPrintEngine::PPK_FontEmbedding, QPrintEngine::PPK_QPageLayout }) {
            const QVariant value = from->property(key);
            if (value.isValid())
                to->setProperty(key, value);
        }
        setEngines(host->printEngine(), host->paintEngine());
        // The engines before go with the host before (setEngines deleted the printer's own first ones).
        engineHost_ = std::move(host);
    }

private:
    std::unique_ptr<QPrinter> engineHost_;
};

ProgramPrinter& programPrinter()
{
    static auto* instance = new ProgramPrinter;
    return *instance;
}

} // namespace

QPrinter& printer()
{
    return programPrinter();
}

void renewPrinterEngines()
{
    // Only a painter at work holds the engines: an engine that failed at its
    // start may still call itself active, and would refuse every setting after.
    if (!programPrinter().paintingActive())
        programPrinter().renewEngines();
}

void setPrinterEngines(QPrintEngine* print, QPaintEngine* paint)
{
    programPrinter().takeEngines(print, paint);
}

} // namespace kv
