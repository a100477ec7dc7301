// SPDX-License-Identifier: GPL-3.0-or-later
// A print to a file is saved like any other file: a print that fails leaves
// the old file and says so.
#include "charts/printJob.h"
#include "core/paint/tePaint.h"
#include "platform/gui/printer.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr int kPages = 40;

/** Pages full of lines, so that the file grows page by page. */
void drawPages(const kv::NewPage& newPage)
{
    for (int page = 0; page < kPages; ++page) {
        if (page > 0 && !newPage())
            return;
        for (int i = 0; i < 200; ++i)
            ePaint->canvas()->line(QPoint(10 + i * 7, 10 + page), QPoint(2000 - i * 3, 1500 + i * 11));
    }
}

int pdfPages(const QByteArray& pdf)
{
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

/** Files above @p bytes cannot be written while it lives (as on a full disk). */
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_ {};
    void (*oldSignal_)(int) = nullptr;
};

/**
 * A print engine that cannot start its job (no printer to talk to) and yet
 * calls itself active from then on, as a printer backend may.
 */
class EngineThatFailsAtItsStart final : public QPaintEngine, public QPrintEngine {
public:
    bool begin(QPaintDevice*) override
    {
        state = QPrinter::Active;
        return false;
    }
    bool end() override
    {
        state = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState&) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    Type type() const override { return QPaintEngine::User; }
    void setProperty(PrintEnginePropertyKey, const QVariant&) override { }
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override { return false; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override
    {
        return m == QPaintDevice::PdmDepth ? 32 : m == QPaintDevice::PdmDevicePixelRatioScaled ? 1 : 600;
    }
    QPrinter::PrinterState printerState() const override { return state; }

    QPrinter::PrinterState state = QPrinter::Idle;
};

class PrintToFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPrinter& printer = kv::printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ASSERT_TRUE(kvtest::writeBytes(path, old));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    void TearDown() override { kv::printer().setOutputFileName(QString()); }

    QStringList folder() const { return QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    kvtest::WorkDir work;
    kvtest::ScriptedDialogs dialogs;
    TePaint context;
    const QString path = work.file(QStringLiteral("print.pdf"));
    const QByteArray old = "%PDF-1.4 the old print\n%%EOF\n";
    const QString replaceQuestion = QStringLiteral("print.pdfは既に存在します。\r\n上書きしますか？");
};

// A print whose engine fails at its start leaves the program's printer
// as usable as before: the next setting is taken and the next print is
// written whole.
TEST_F(PrintToFile, APrintThatFailsToStartLeavesThePrinterUsable)
{
    // Kept to the end of the program: a printer that still held it must not
    // point at a freed engine.
    static auto* failing = new EngineThatFailsAtItsStart;
    failing->state = QPrinter::Idle;
    kv::setPrinterEngines(failing, failing);
    dialogs.printAnswers = { true };
    bool drawn = false;
    EXPECT_FALSE(kv::printPages(nullptr, QPageLayout::Portrait, [&drawn](const kv::NewPage&) { drawn = true; }));
    EXPECT_FALSE(drawn);
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("印刷できませんでした") });
    EXPECT_NE(kv::printer().printerState(), QPrinter::Active);

    kv::printer().setOutputFileName(path);
    EXPECT_EQ(kv::printer().outputFileName(), path) << "a setting after the failed print";
    dialogs.messages.clear();
    dialogs.printAnswers = { true };
    EXPECT_TRUE(kv::printPages(nullptr, QPageLayout::Portrait, drawPages));
    EXPECT_EQ(pdfPages(kvtest::readBytes(path)), kPages);

    // Whatever happened, the printer leaves the stand-in engine behind.
    failing->state = QPrinter::Idle;
    kv::renewPrinterEngines();
}

TEST_F(PrintToFile, AFinishedPrintReplacesTheOldFileKeepingItsMode)
{
    dialogs.printAnswers = { true };
    EXPECT_TRUE(kv::printPages(nullptr, QPageLayout::Portrait, drawPages));
    EXPECT_EQ(dialogs.messages, QStringList { replaceQuestion });
    const QByteArray pdf = kvtest::readBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPages(pdf), kPages);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder(), QStringList { QStringLiteral("print.pdf") });
    EXPECT_EQ(kv::printer().outputFileName(), path);
    EXPECT_EQ(context.canvas(), nullptr);
}

TEST_F(PrintToFile, APrintThatCannotBeWrittenWholeSaysSoAndKeepsTheOldFile)
{
    dialogs.printAnswers = { true };
    bool printed = true;
    {
        FileSizeLimit full(16 * 1024);
        printed = kv::printPages(nullptr, QPageLayout::Portrait, drawPages);
    }
    EXPECT_FALSE(printed);
    EXPECT_EQ(dialogs.messages, (QStringList { replaceQuestion, QStringLiteral("印刷できませんでした\r\nprint.pdf") }));
    EXPECT_EQ(kvtest::readBytes(path), old);
    EXPECT_EQ(folder(), QStringList { QStringLiteral("print.pdf") });
    EXPECT_EQ(kv::printer().outputFileName(), path);
    EXPECT_EQ(context.canvas(), nullptr);
}

// The disk has room again: the next print, landscape and to the same file,
// is written whole, as a first print would be.
TEST_F(PrintToFile, APrintAfterOneCutShortByAFullDiskIsWrittenWhole)
{
    dialogs.printAnswers = { true, true };
    kv::printer().setDocName(QStringLiteral("照度計算書"));
    {
        FileSizeLimit full(16 * 1024);
        ASSERT_FALSE(kv::printPages(nullptr, QPageLayout::Portrait, drawPages));
    }
    ASSERT_TRUE(kv::printPages(nullptr, QPageLayout::Landscape, drawPages))
        << dialogs.messages.join(u'|').toStdString();
    const QByteArray pdf = kvtest::readBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPages(pdf), kPages);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 842(\\.\\d+)? 595"))
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
    // The printer keeps what the planner set before.
    EXPECT_EQ(kv::printer().outputFileName(), path);
    EXPECT_EQ(kv::printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(kv::printer().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(kv::printer().docName(), QStringLiteral("照度計算書"));
    EXPECT_EQ(kv::printer().resolution(), QPrinter(QPrinter::HighResolution).resolution());
    kv::printer().setDocName(QString());
}

TEST_F(PrintToFile, APrintIntoAMissingFolderSaysWhyAndPrintsNothing)
{
    const QString elsewhere = work.file(QStringLiteral("gone/print.pdf"));
    kv::printer().setOutputFileName(elsewhere);
    dialogs.printAnswers = { true };
    EXPECT_FALSE(kv::printPages(nullptr, QPageLayout::Portrait, drawPages));
    EXPECT_EQ(dialogs.messages,
        QStringList { QStringLiteral("ファイルに保存できませんでした（保存先のフォルダがありません）\r\nprint.pdf") });
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_EQ(kv::printer().outputFileName(), elsewhere);
}

TEST_F(PrintToFile, AnExistingFileIsReplacedOnlyAfterYes)
{
    // No shows the print dialog again, as the save dialogs do.
    struct Case {
        const char* name;
        std::deque<bool> printDialogs;
        std::deque<int> answers;
        bool printed;
    };
    const Case cases[] = {
        { "yes", { true }, { kv::mrYes }, true },
        { "noThenCancel", { true, false }, { kv::mrNo }, false },
        { "noThenYes", { true, true }, { kv::mrNo, kv::mrYes }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kvtest::writeBytes(path, old));
        dialogs.messages.clear();
        dialogs.printAnswers = c.printDialogs;
        dialogs.answers = c.answers;
        EXPECT_EQ(kv::printPages(nullptr, QPageLayout::Portrait, drawPages), c.printed);
        EXPECT_TRUE(dialogs.printAnswers.empty()) << "print dialogs shown";
        EXPECT_EQ(dialogs.messages, QStringList(qsizetype(c.answers.size()), replaceQuestion));
        EXPECT_EQ(kvtest::readBytes(path) == old, !c.printed);
        EXPECT_EQ(folder(), QStringList { QStringLiteral("print.pdf") });
    }
}

TEST_F(PrintToFile, APrintCutNearItsEndSaysItFailedAndKeepsTheOldFile)
{
    // A disk that fills up while the last bytes of the file are written.
    dialogs.printAnswers = { true };
    const QString whole = work.file(QStringLiteral("whole.pdf"));
    kv::printer().setOutputFileName(whole);
    ASSERT_TRUE(kv::printPages(nullptr, QPageLayout::Portrait, drawPages));
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 4096);
    ASSERT_TRUE(QFile::remove(whole));
    kv::printer().setOutputFileName(path);
    for (const qint64 short_ : { 1, 2, 6, 20, 100, 1000 }) {
        SCOPED_TRACE(short_);
        dialogs.messages.clear();
        dialogs.printAnswers = { true };
        bool printed = true;
        {
            FileSizeLimit full(rlim_t(size - short_));
            printed = kv::printPages(nullptr, QPageLayout::Portrait, drawPages);
        }
        EXPECT_FALSE(printed);
        EXPECT_EQ(
            dialogs.messages, (QStringList { replaceQuestion, QStringLiteral("印刷できませんでした\r\nprint.pdf") }));
        EXPECT_EQ(kvtest::readBytes(path), old);
        EXPECT_EQ(folder(), QStringList { QStringLiteral("print.pdf") });
    }
}

TEST_F(PrintToFile, AnExceptionWhileDrawingGivesThePrinterBackAndKeepsTheOldFile)
{
    QPrinter& printer = kv::printer();
    printer.setPageOrientation(QPageLayout::Portrait);
    dialogs.printAnswers = { true };
    const auto failingDraw = [](const kv::NewPage& newPage) {
        drawPages([&newPage] {
            if (!newPage())
                return false;
            throw std::runtime_error("a page could not be drawn");
        });
    };
    EXPECT_THROW(kv::printPages(nullptr, QPageLayout::Landscape, failingDraw), std::runtime_error);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.outputFileName(), path);
    EXPECT_EQ(kvtest::readBytes(path), old);
    EXPECT_EQ(folder(), QStringList { QStringLiteral("print.pdf") });
    EXPECT_EQ(context.canvas(), nullptr);
}

// The program's printer, printing on paper, gets its orientation back from
// a drawing that throws (shown here on a printer writing a PDF).
TEST_F(PrintToFile, AnExceptionWhileDrawingGivesThePrinterItsOrientationBack)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("job.pdf")));
    printer.setPageOrientation(QPageLayout::Portrait);
    bool drawn = false;
    EXPECT_THROW(kv::runPrintJob(printer, QPageLayout::Landscape,
                     [&drawn](const kv::NewPage&) {
                         drawn = true;
                         throw std::runtime_error("a page could not be drawn");
                     }),
        std::runtime_error);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(context.canvas(), nullptr);
}

/** The first page's /MediaBox of @p pdf in points ("0 0 842 1191"). */
QString mediaBox(const QByteArray& pdf)
{
    const auto m
        = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([^\\]]*)\\]")).match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

// The page layout of the program's printer (paper, margins) reaches a print
// to a file as it reaches a printer, in the print's orientation: A3 chosen,
// an A3 file written.
TEST_F(PrintToFile, APrintToAFileTakesThePaperOfTheProgramsPrinterInThePrintsOrientation)
{
    QPrinter& printer = kv::printer();
    const QPageLayout before = printer.pageLayout();
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    dialogs.printAnswers = { true };
    const bool printed = kv::printPages(nullptr, QPageLayout::Landscape, [](const kv::NewPage&) {});
    printer.setPageLayout(before);
    ASSERT_TRUE(printed);
    EXPECT_EQ(mediaBox(kvtest::readBytes(path)), QStringLiteral("0 0 1191.000000 842.000000"));
}

} // namespace
