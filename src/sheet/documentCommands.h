// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands of the sheet window: the sheet model and the
// catalogue window as the document files see them, Open, Save, Save As, a
// dropped file, the save question and the two CSV exports.
#pragma once

#include "platform/core/fileSave.h"
#include "sheet/document/csvExport.h"
#include "sheet/document/documentFile.h"
#include "sheet/kalvistaMain.h"

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TfmVeskData;

namespace kv {

/** The sheet model with the window's header texts, as the files see it. */
class SheetModelSource final : public SheetSource {
public:
    SheetModelSource(SheetModel& model, QString kenmei, QString tantou, QString date);
    int rowCount() const override;
    luxData& rowRecord(int row) override;
    QString cellText(int column, int row) const override;
    QString projectName() const override { return kenmei_; }
    QString personName() const override { return tantou_; }
    QString dateText() const override { return date_; }

private:
    SheetModel& model_;
    QString kenmei_;
    QString tantou_;
    QString date_;
};

/**
 * Puts a read sheet into the model: a new sheet with the document's number
 * of grid rows, a copy of every data row's record, numbered rows. The
 * caller refreshes the sheet afterwards.
 */
void applySheetDocument(SheetModel& model, const SheetDocument& document);

/** The catalogue window as the document files use it. */
class VeskDocumentCatalogue final : public DocumentCatalogue {
public:
    explicit VeskDocumentCatalogue(TfmVeskData& data)
        : data_(data)
    {
    }
    void findHinbanRow(hinbanData& product) override;
    bool setSpecData(hinbanData& product) override;
    bool setIesData(hinbanData& product) override;
    bool addIesData(const QString& name, const QStringList& lines) override;
    bool addIesText(const QString& name, const QString& text, QString& refusal) override;
    std::vector<std::pair<QString, QStringList>> iesEntries() const override;
    void clearIesData() override;
    void setIesAside() override;
    void restoreIesAside() override;
    void dropIesAside() override;

private:
    TfmVeskData& data_;
};

/**
 * The document files of the sheet window: Open (and a dropped file) reads
 * through openSheetFile into the window, Save writes atomically and clears
 * the modified flag only once the file is written, and the two CSV exports
 * of the file menu. A save over the document it read or last wrote asks
 * first when that file changed on disk since; No keeps both the file and
 * the unsaved sheet. Belongs to the window it is installed in.
 */
class KalvistaDocumentIo final : public QObject, public SheetDocumentIo {
public:
    /** @p catalogue (not owned) serves the lookups; nullptr uses the catalogue window. */
    explicit KalvistaDocumentIo(TfmKalvista& window, DocumentCatalogue* catalogue = nullptr);
    ~KalvistaDocumentIo() override;

    /**
     * Opens a document or old sheet into the window. A load that takes more
     * than half a second shows its progress; Cancel leaves the window, its
     * document, the IES registry and the list as they were.
     */
    bool openSheetFile(TfmKalvista& window, const QString& path) override;
    bool saveSheetFile(TfmKalvista& window, const QString& path) override;
    /** Empties the IES registry for a new document. */
    void newDocument(TfmKalvista& window) override;
    /** The catalogue the files use: the injected one, else the catalogue window's (created on first use). */
    DocumentCatalogue& catalogue();

private:
    DocumentCatalogue* injected_ = nullptr;
    std::unique_ptr<DocumentCatalogue> own_;
    KnownFile document_; ///< the document as it was read or last written
};

/** The label of the progress of a long load. */
inline constexpr char16_t kOpeningMessage[] = u"ファイルを読み込んでいます...";

/** The message of characters a save could not keep. */
QString lostCharactersMessage(const QString& lost);

/**
 * Installs the document files into the window: Open, Save, Save As, a
 * dropped file and the two CSV export commands.
 */
KalvistaDocumentIo* installDocumentIo(TfmKalvista& window, DocumentCatalogue* catalogue = nullptr);

/**
 * The export command: the save dialog proposes the name in the document's
 * folder; the chosen file is written, a failure is reported. True when a
 * file was written; a cancelled dialog writes nothing.
 */
bool exportCsvWithDialog(
    CsvExportKind kind, const SheetSource& sheet, const QString& documentPath, QWidget* parent = nullptr);

} // namespace kv
