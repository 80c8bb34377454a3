// Faults a reader can meet, one row each, through the program's real windows over a small book:
// what the reader is told, and what is left behind in the working folder, outside it and in the
// book window's view.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "book/book.h"
#include "content/shape.h"
#include "cups_queues.h"
#include "error/error.h"
#include "error/messages.h"
#include "fixture_book.h"
#include "html/html.h"
#include "message_boxes.h"
#include "search/search.h"
#include "text/readfile.h"
#include "ui/application.h"

namespace fs = std::filesystem;
namespace message = kitab::message;
using kitab::format;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// A file that is missing or cannot be opened reads as empty instead of throwing, so a deleted
// outside file fails the comparison with kOutsideContent like a changed one.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const QString kIntroduction = u8("مقدمة الكتاب في صحبة الكتاب");
// Larger than the small disk of the full-disk row once written out as RTF.
const QString kLongChapter = u8("فضل القراءة ").repeated(400);
// Occurs in no other text of the fixture book, so each hit for it lies in the last section. A text
// added with this letter would shift the hit numbers and sections that the rows check.
const QString kHitLetter = u8("ط");
// Must be at least Tsearchf::kHitTableSize, since two rows expect the results list to be filled to
// that size.
constexpr int kHitsInChapterFour = 1200;

// Files beside the working folder, where a link planted in it would lead.
const char* const kOutsideFiles[] = {"5.rtf", "1.htm", "2.htm"};
const std::string kOutsideContent = "keep";

// Declared ahead because the types need each other: a Fault holds steps that take a Faults, and
// Faults is parameterised by Fault.
struct Faults;
using Step = std::function<void(Faults&)>;

// Rows name their fields with designated initialisers, which must follow the order of declaration
// here. A field left out still has a meaning: no message means that no box may appear, and no
// folder names mean that the working folder must be empty, missing or not a real folder.
struct Fault {
    // Becomes part of both the test's name and its temporary folder, so it must be unique and made
    // of letters and digits.
    const char* name;
    bool needsRoot = false;
    bool needsPrintQueue = false;              // a queue of the test's own as the default printer
    std::function<void(FixtureBook&)> damage;  // the book's resources, before the windows are made
    Step plant;                                // the working folder, after section 1 is shown
    Step act;                                  // what the reader does
    std::string message;                       // the one box the reader sees; "" for none
                                               // ($WORK: the working folder, $QUEUE: the queue)
    QString view;                              // how the book window's view starts afterwards; "" not looked at
    std::vector<std::string> folder;           // the names left in the working folder, when it is a folder
    Step check;                                // anything else the row leaves behind
};

// Found by GoogleTest through the argument's namespace; without it a failing row would be printed
// as the raw bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

// The order of the members matters. The folders are built from root, the windows are destroyed
// before the application and the working folder they refer to, and the user's default printer is
// released before the queue it names.
struct Faults : testing::TestWithParam<Fault> {
    // The process number keeps two runs at the same time out of each other's folders.
    fs::path root = fs::path(testing::TempDir()) /
                    ("kitab-faults-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    fs::path outside = root / "outside";
    content::WorkingDir workdir{root / "work"};
    // Section n is the nth list, so chapter four is section 5. The search word of the rows,
    // الكتاب, occurs twice in section 1 and once each in sections 3 and 4: four hits in all, and
    // the third one, list row 2, is in section 3.
    FixtureBook book{{
        QStringList{kIntroduction},
        QStringList{kLongChapter},
        QStringList{u8("كيف نقرأ الكتاب"), u8("ثم نقرأ مرة أخرى")},
        QStringList{u8("آداب صحبة الكتاب")},
        QStringList{(kHitLetter + ' ').repeated(kHitsInChapterFour)},
    }};
    ui::Application app;
    // Exists before makeWindows runs, so a box shown while the windows are being made is collected
    // too.
    MessageBoxes boxes;
    std::unique_ptr<Tbookf> bookf;
    std::unique_ptr<Tsearchf> searchf;
    std::unique_ptr<Thtmlf> htmlf;
    std::vector<fs::path> mounts;
    std::optional<CupsQueue> queue;
    std::optional<UserDefaultPrinter> defaultPrinter;
    std::optional<DeadPrintServer> deadServer;

    void SetUp() override
    {
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "needs root";
        // An empty text means that print queues can be used here; otherwise it is the reason given
        // for skipping the row.
        if (const std::string why = CupsQueue::unavailable(); GetParam().needsPrintQueue && !why.empty())
            GTEST_SKIP() << why;
        fs::create_directories(outside);
        fs::permissions(outside, fs::perms::owner_all);
        for (const char* name : kOutsideFiles)
            std::ofstream(outside / name) << kOutsideContent;
    }
    void TearDown() override
    {
        // Unmounting comes first, as a mounted folder cannot be removed. MNT_DETACH lets go of the
        // mount even while something in it is still open.
        for (const fs::path& mount : mounts)
            ::umount2(mount.c_str(), MNT_DETACH);
        // With an error code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The windows as the program makes them; a window that cannot be made is the program's error box.
    void makeWindows()
    {
        // When a constructor throws, its pointer and those after it stay null, which is why the
        // test asks for bookf before it uses any window. The book window comes first because the
        // search window takes a reference to it; the address of the current hit can be handed back
        // only once both exist.
        ui::guard([&] {
            bookf = std::make_unique<Tbookf>(app, book.catalogue(), workdir);
            searchf = std::make_unique<Tsearchf>(app, book.catalogue(), workdir, *bookf);
            bookf->readHitFrom(&searchf->currentHit);
            htmlf = std::make_unique<Thtmlf>(app, book.catalogue(), workdir);
        });
    }

    void showBook()
    {
        bookf->show();
        QApplication::setActiveWindow(bookf.get());
    }
    void clickSection(int section)
    {
        // Sections count from 1 and list rows from 0, so section 3 is row 2. The click goes to the
        // viewport because visualRect gives its rectangle in the viewport's coordinates.
        ui::ListBox* list = bookf->ListBox1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(section - 1, 0)).center());
        QCoreApplication::processEvents();
    }
    // From the main menu: the book window is closed before the search window opens.
    void search(const QString& term)
    {
        bookf->closeForm();
        searchf->show();
        QApplication::setActiveWindow(searchf.get());
        searchf->Edit1->setText(term);
        QTest::keyClick(searchf->windowHandle(), Qt::Key_Return);
    }
    void openLine(int row)
    {
        ui::ListBox* list = searchf->ListBox1;
        // The row is scrolled into view before its rectangle is taken; a row further down would
        // otherwise lie outside the viewport and the double click would miss it.
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualRect(list->model()->index(row, 0)).center());
        QCoreApplication::processEvents();
    }
    // A page entry of the main menu; a page that shows is closed again at once.
    bool openPage(int page)
    {
        bool shown = false;
        // The timer fires inside the event loop of the modal call, as showPage does not return
        // while the page is open.
        QTimer::singleShot(0, [&] {
            shown = htmlf->isVisible();
            htmlf->closeForm();
        });
        ui::guard([&] { htmlf->showPage(page); });
        // If showPage failed before its loop began, the timer is still waiting. It has to run
        // here, while the local it writes to by reference is alive; it then finds the window
        // hidden and the result stays false.
        QCoreApplication::processEvents();
        return shown;
    }

    const CupsQueue& defaultQueue()
    {
        // The queue must exist before it can be named as the default. A row calls this from its
        // plant step, while the print server still answers.
        queue.emplace("Faults");
        defaultPrinter.emplace(queue->name());
        return *queue;
    }

    // The names in the working folder, listed only when it is a real folder and not a link.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        // symlink_status looks at the path itself. With a link in the folder's place the list is
        // therefore empty, and the names in the folder outside are not taken for the working
        // folder's own.
        if (!fs::is_directory(fs::symlink_status(workdir.path())))
            return names;
        for (const fs::directory_entry& entry : fs::directory_iterator(workdir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The table is built before any test has its folder or queue, so its messages carry
    // placeholders that are filled in here. "$WORK/5.rtf" becomes the path of 5.rtf in this test's
    // own folder.
    std::string expectedMessage(std::string text) const
    {
        const auto put = [&](std::string_view name, const std::string& value) {
            // Replaces every occurrence, since some messages name the folder twice. The search
            // goes on after the inserted value, so a value that held the placeholder itself would
            // not be expanded again.
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
                text.replace(at, name.size(), value);
        };
        put("$WORK", workdir.path().string());
        put("$QUEUE", queue ? queue->name() : "");
        return text;
    }
};

// This and the next makers capture their argument by value, because the step is kept in the table
// and runs long after the maker has returned.
Step readSection(int section)
{
    return [section](Faults& f) { f.clickSection(section); };
}

Step searchFor(const QString& term)
{
    return [term](Faults& f) { f.search(term); };
}

// For rows where the page must fail to open: a page that does show fails the test.
Step openPage(int page)
{
    return [page](Faults& f) { EXPECT_FALSE(f.openPage(page)) << "the page window does not show"; };
}

Step print()
{
    return [](Faults& f) { f.bookf->Label5->click(); };
}

void bookWindowStays(Faults& f)
{
    EXPECT_TRUE(f.bookf->isVisible());
    EXPECT_EQ(f.bookf->ListBox1->itemIndex(), 0);
}

// The stream must not be empty. Any non-zero mask changes the byte, so the stored check value can
// no longer match the inflated data.
std::string damagedAtTheEnd(std::string stream)
{
    stream.back() ^= 0x5a;  // the stream's check value: every byte inflates, and then the check fails
    return stream;
}

// The braces balance at any depth: the groups opened before the first word close right after it,
// and the second word stands in the outer group. The DeeplyNestedSection row looks for both words,
// one at the start of the view and one after the groups.
std::string nestedGroups(int depth)
{
    return "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fcharset178 Simplified Arabic;}}\\rtlpar " +
           std::string(depth, '{') + "\\u1593?\\u1605?\\u1610?\\u1602? " + std::string(depth, '}') +
           "\\u1570?\\u1582?\\u1585? \\par}";
}

// Goes by the source folder set at build time, so the tests can be started from any directory.
std::string assetBytes(const std::string& path)
{
    return readFile(fs::path(KITAB_SOURCE_DIR) / path);
}

// The FolderIsOpenToOthers row expects these digits, "0755", in its message; the two must change
// together.
constexpr fs::perms kOpenToOthers = fs::perms(0755);

// The old folder has to go first, as a link cannot be created at a path that is taken. It is
// called once section 1 has been shown, so the program finds the change when it next needs the
// folder.
void replaceFolderWith(Faults& f, const std::function<void(const fs::path&)>& make)
{
    fs::remove_all(f.workdir.path());
    make(f.workdir.path());
}

// A disk of 8 KB in place of the working folder, in a mount namespace of the test's own, so
// that the small disk is seen by this test alone.
void mountSmallDisk(Faults& f)
{
    // A new namespace starts with the mounts of the old one, still shared where those were shared.
    // Making the whole tree private is what keeps the small disk from appearing outside.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    // The mode is 0700 because a folder open to others is refused with another message, and this
    // row is about a full disk. A skip here leaves only this function, so the test body asks
    // IsSkipped after the plant step.
    if (::mount("tmpfs", f.workdir.path().c_str(), "tmpfs", 0, "size=8k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small disk here";
    // Noted only after the mount succeeded, so TearDown unmounts nothing that was not mounted.
    f.mounts.push_back(f.workdir.path());
}

// The rows use the constants and helpers above while the program is still starting, so those
// constants must stay defined before the table. Each row runs on a fresh fixture and does not
// depend on the order. An empty view goes unchecked, while an empty message or folder list is a
// real expectation.
const Fault kFaults[] = {
    {.name = "DamagedSection",
     .damage =
         [](FixtureBook& b) {
             b.replace("RTF", "TRIAL3", damagedAtTheEnd(FixtureBook::deflate(FixtureBook::rtf({u8("كيف نقرأ")}))));
         },
     .act = readSection(3),
     .message = format(message::kDamagedSection, "incorrect data check"),
     .view = kIntroduction,
     .folder = {"5.rtf"},  // left incomplete, replaced by the next unpacking
     .check =
         [](Faults& f) {
             f.clickSection(1);
             EXPECT_TRUE(f.bookf->RichEdit1->text().startsWith(kIntroduction));
             EXPECT_TRUE(f.folderNames().empty()) << "the next section read takes its place and goes";
         }},
    {.name = "DamagedSectionInASearch",
     .damage =
         [](FixtureBook& b) {
             b.replace("RTF", "TRIAL3",
                       damagedAtTheEnd(FixtureBook::deflate(FixtureBook::rtf({u8("كيف نقرأ الكتاب")}))));
         },
     .act = searchFor(u8("الكتاب")),
     .message = format(message::kDamagedSection, "incorrect data check"),
     .view = kIntroduction,
     .folder = {"5.rtf"},
     .check =
         [](Faults& f) {
             EXPECT_EQ(f.searchf->ListBox1->count(), 2) << "the lines of the sections before stay";
             // Hits are numbered from 1, unlike list rows: hit 2 is the second and last line, the
             // introduction's second match.
             EXPECT_EQ(f.searchf->hit(2).section, 1);
         }},
    {.name = "MissingSection",
     .damage = [](FixtureBook& b) { b.remove("RTF", "TRIAL4"); },
     .act = readSection(4),
     .message = format(message::kResourceNotFound, "trial4"),
     .view = kIntroduction,
     .folder = {"5.rtf"},  // made before the section is looked up, empty
     .check = [](Faults& f) { EXPECT_EQ(fs::file_size(f.workdir.scratchFile()), 0u); }},
    {.name = "MissingPage",
     .damage = [](FixtureBook& b) { b.remove("HTM", "FIRST2"); },
     .act = openPage(2),
     .message = format(message::kResourceNotFound, "first2"),
     .view = kIntroduction,
     .folder = {}},
    {.name = "PageTooLargeToRead",
     .damage = [](FixtureBook& b) { b.replace("HTM", "FIRST2", std::string(text::kMaxDocumentSize + 1, ' ')); },
     .act = openPage(2),
     .message = format(message::kFileTooLarge, "$WORK/2.htm", "64 MB"),
     .view = kIntroduction,
     .folder = {}},  // the page file goes with the abandoned entry
    {.name = "FolderCannotBeMade",
     .plant = [](Faults& f) { replaceFolderWith(f, [](const fs::path& at) { std::ofstream(at) << kOutsideContent; }); },
     .act = readSection(2),
     .message = format(message::kCannotCreateFileBecause, "$WORK/5.rtf", format(message::kFolderIsNotAFolder, "$WORK")),
     .view = kIntroduction,
     .check = [](Faults& f) { EXPECT_EQ(readFile(f.workdir.path()), kOutsideContent) << "the file in its place"; }},
    {.name = "FolderIsFull",
     .needsRoot = true,
     .plant = mountSmallDisk,
     .act = readSection(2),
     .message = format(message::kCannotWriteFileBecause, "$WORK/5.rtf", message::kDiskIsFull),
     .view = kIntroduction,
     .folder = {}},
    {.name = "FolderIsFullAtTheEndOfASearch",
     .needsRoot = true,
     .plant = mountSmallDisk,
     .act =
         [](Faults& f) {
             f.search(u8("الكتاب"));  // the last section read, chapter four, is larger than the disk
             // Row 2 is the third of the four hits, after the introduction's two, and lies in
             // section 3.
             f.openLine(2);           // chapter two's line
         },
     .message = format(message::kCannotWriteFileBecause, "$WORK/5.rtf", message::kDiskIsFull),
     .view = u8("كيف نقرأ الكتاب"),
     .folder = {"5.rtf"},
     .check =
         [](Faults& f) {
             EXPECT_EQ(f.searchf->ListBox1->count(), 4) << "what the search found stays listed";
             EXPECT_TRUE(f.bookf->isVisible()) << "and a line opens";
             EXPECT_EQ(f.searchf->currentHit.hit_section, 3);
         }},
    {.name = "FolderIsALink",
     .plant =
         [](Faults& f) {
             replaceFolderWith(f, [&](const fs::path& at) { fs::create_directory_symlink(f.outside, at); });
         },
     .act = openPage(1),
     .message = format(message::kCannotCreateFileBecause, "$WORK/1.htm", format(message::kFolderIsALink, "$WORK")),
     .view = kIntroduction},
    {.name = "FolderHoldsALink",
     .plant = [](Faults& f) { fs::create_symlink(f.outside / "5.rtf", f.workdir.scratchFile()); },
     .act = readSection(2),
     .message = format(message::kCannotCreateFileBecause, "$WORK/5.rtf", message::kFileIsALink),
     .view = kIntroduction,
     .folder = {"5.rtf"},
     .check = [](Faults& f) { EXPECT_TRUE(fs::is_symlink(f.workdir.scratchFile())) << "the link is left as it was"; }},
    {.name = "FolderHoldsAHardLink",
     .plant = [](Faults& f) { fs::create_hard_link(f.outside / "5.rtf", f.workdir.scratchFile()); },
     .act = searchFor(kHitLetter),
     .message = format(message::kCannotCreateFileBecause, "$WORK/5.rtf", message::kFileHasOtherNames),
     .view = kIntroduction,
     .folder = {"5.rtf"},
     .check =
         [](Faults& f) {
             EXPECT_EQ(f.searchf->ListBox1->count(), Tsearchf::kHitTableSize) << "what the search found stays listed";
         }},
    {.name = "FolderHoldsAHardLinkWhenAHitIsOpened",
     .act =
         [](Faults& f) {
             f.search(u8("الكتاب"));
             // The search leaves its scratch file behind, and a hard link cannot be made over an
             // existing name. The link is planted only now because one present from the start
             // would already be refused during the search, as in the row before.
             fs::remove(f.workdir.scratchFile());
             fs::create_hard_link(f.outside / "5.rtf", f.workdir.scratchFile());
             f.openLine(1);
         },
     .message = format(message::kCannotCreateFileBecause, "$WORK/5.rtf", message::kFileHasOtherNames),
     .view = kIntroduction,
     .folder = {"5.rtf"},
     .check =
         [](Faults& f) {
             EXPECT_EQ(f.searchf->currentHit.hit_section, 0) << "the current hit stays as it was";
             EXPECT_FALSE(f.bookf->isVisible());
         }},
    {.name = "FolderBelongsToAnotherUser",
     .needsRoot = true,
     .plant = [](Faults& f) { ASSERT_EQ(::chown(f.workdir.path().c_str(), 65534, 65534), 0); },
     .act = readSection(2),
     .message = format(message::kCannotCreateFileBecause, "$WORK/5.rtf", format(message::kFolderIsNotOurs, "$WORK")),
     .view = kIntroduction,
     .folder = {}},
    {.name = "FolderIsOpenToOthers",
     .plant = [](Faults& f) { fs::permissions(f.workdir.path(), kOpenToOthers); },
     .act = readSection(2),
     .message =
         format(message::kCannotCreateFileBecause, "$WORK/5.rtf", format(message::kFolderIsOpen, "$WORK", "0755")),
     .view = kIntroduction,
     .folder = {},
     .check =
         [](Faults& f) {
             EXPECT_EQ(fs::status(f.workdir.path()).permissions(), kOpenToOthers) << "left as the reader set it";
         }},
    {.name = "TruncatedPicture",
     .damage =
         [](FixtureBook& b) {
             std::string jpeg = assetBytes("assets/pictures/book.jpg");
             // The first half still begins as a JPEG, so this is a picture that breaks off; the
             // next row covers data of another format.
             jpeg.resize(jpeg.size() / 2);
             b.replace("JPG", "BOOK", jpeg);
         },
     .message = format(message::kDamagedPicture, "book")},
    {.name = "PictureThatIsNotAJpeg",
     .damage = [](FixtureBook& b) { b.replace("JPG", "BOOK", assetBytes("assets/pictures/icon.png")); },
     .message = format(message::kDamagedPicture, "book")},
    {.name = "FourColourPicture",
     .damage = [](FixtureBook& b) { b.replace("JPG", "BOOK", assetBytes("tests/ui/fixtures/cmyk-adobe.jpg")); },
     .view = kIntroduction,
     .folder = {},
     .check =
         [](Faults& f) {
             const QImage& picture = f.bookf->Image1->image();
             // Checked first, so that the pixel read below lies inside the picture.
             ASSERT_EQ(picture.size(), QSize(32, 32));
             // With 32 by 32 pixels a quadrant is 16 wide, so (8, 8) is its middle, away from the
             // blur that JPEG leaves at colour edges. The limits are wide for the same lossy
             // reason, yet inks read the wrong way round would not pass as red.
             const QRgb topLeft = picture.pixel(8, 8);  // the fixture's red quadrant
             EXPECT_GT(qRed(topLeft), 180);
             EXPECT_LT(qGreen(topLeft), 60);
             EXPECT_LT(qBlue(topLeft), 60);
         }},
    {.name = "DeeplyNestedSection",
     .damage = [](FixtureBook& b) { b.replace("RTF", "TRIAL4", FixtureBook::deflate(nestedGroups(100000))); },
     .act = readSection(4),
     .view = u8("عميق"),
     .folder = {},
     .check =
         [](Faults& f) {
             EXPECT_TRUE(f.bookf->RichEdit1->text().contains(u8("آخر"))) << "the text after the groups shows too";
         }},
    {.name = "MoreHitsThanTheTableHolds",
     .act = searchFor(kHitLetter),
     .view = kIntroduction,
     .folder = {"5.rtf"},  // a search leaves the scratch file in place
     .check =
         [](Faults& f) {
             ASSERT_EQ(f.searchf->ListBox1->count(), Tsearchf::kHitTableSize) << "the search stops at the table's end";
             const QString& chapter = f.searchf->RichEdit1->text();
             // ASSERT ends the check at the first wrong hit instead of reporting hundreds.
             for (int i = 1; i <= Tsearchf::kHitTableSize; ++i) {
                 const Tser_table& hit = f.searchf->hit(i);
                 ASSERT_EQ(hit.section, content::kSectionCount) << i;
                 ASSERT_EQ(chapter.mid(hit.start, hit.length), kHitLetter) << i;
             }
             // The first, the middle and the last line of the full table.
             for (const int row : {0, Tsearchf::kHitTableSize / 2, Tsearchf::kHitTableSize - 1}) {
                 SCOPED_TRACE(row);
                 f.openLine(row);
                 EXPECT_TRUE(f.bookf->isVisible());
                 EXPECT_EQ(f.bookf->ListBox1->itemIndex(), 4);
                 // The chapter is the letter and a space over and over, so the hit of row 0 starts
                 // at 0, that of row 3 at 6 and that of row n at 2n.
                 EXPECT_EQ(f.bookf->RichEdit1->selStart(), 2 * row);
                 EXPECT_EQ(f.bookf->RichEdit1->textCursor().selectedText(), kHitLetter);
                 f.bookf->Label1->click();  // back to the results
             }
         }},
    {.name = "PrinterRefusesJobs",
     .needsPrintQueue = true,
     .plant = [](Faults& f) { f.defaultQueue().reject(); },
     .act = print(),
     .message = format(message::kPrinterNotAccepting, "$QUEUE"),
     .view = kIntroduction,
     .folder = {},
     .check = bookWindowStays},
    {.name = "PrinterIsStopped",
     .needsPrintQueue = true,
     .plant = [](Faults& f) { f.defaultQueue().disable(); },
     .act = print(),
     .message = format(message::kPrinterIsStopped, "$QUEUE"),
     .view = kIntroduction,
     .folder = {},
     .check = bookWindowStays},
    {.name = "NoPrintServer",
     .needsPrintQueue = true,
     .plant = [](Faults& f) { f.defaultQueue(); },
     .act =
         [](Faults& f) {
             // The server is out of reach only during the click. It must be back before the test
             // asks the queue for its jobs and before the queue is destroyed.
             f.deadServer.emplace(f.root);
             f.bookf->Label5->click();
             f.deadServer.reset();
         },
     .message = std::string(message::kPrintServerUnreachable),
     .view = kIntroduction,
     .folder = {},
     .check = bookWindowStays},
};

// One path for all rows: damage the book, make the windows, show section 1, plant the fault, act,
// then compare the boxes, the view, the working folder, the outside files and the print jobs. The
// row's own check comes last because some checks go on clicking, which changes the view and the
// folder: the DamagedSection check reads section 1 again and so empties the folder.
TEST_P(Faults, AreToldToTheReaderAndLeaveNothingBroken)
{
    const Fault& fault = GetParam();
    if (fault.damage)
        fault.damage(book);
    makeWindows();
    // Null when damage to the book kept the window from being made; the box is then the whole
    // outcome, and there is nothing to plant or click.
    if (bookf) {
        // The reader has a section in front of them when the fault strikes.
        showBook();
        clickSection(1);
        ASSERT_TRUE(bookf->RichEdit1->text().startsWith(kIntroduction));
        // A section read without trouble leaves no scratch file, so one found later comes from the
        // row's own steps.
        ASSERT_FALSE(fs::exists(workdir.scratchFile()));
        if (fault.plant)
            fault.plant(*this);
        // A skip or a failed ASSERT inside a step returns from that step alone; without this the
        // act would run with no fault in place.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (fault.act)
            fault.act(*this);
    }

    QStringList expected;
    if (!fault.message.empty())
        expected << QString::fromStdString(expectedMessage(fault.message));
    // Compares the whole list, so a second box or an unexpected one fails as much as a missing
    // one.
    EXPECT_EQ(boxes.texts, expected);
    if (!fault.view.isEmpty()) {
        ASSERT_TRUE(bookf);
        EXPECT_TRUE(bookf->RichEdit1->text().startsWith(fault.view)) << bookf->RichEdit1->text().left(40).toStdString();
    }
    std::vector<std::string> folder = fault.folder;
    // folderNames returns its names sorted, so the row's names are put in the same order.
    std::sort(folder.begin(), folder.end());
    EXPECT_EQ(folderNames(), folder);
    for (const char* name : kOutsideFiles)
        EXPECT_EQ(readFile(outside / name), kOutsideContent) << "outside the working folder: " << name;
    if (queue) {
        // Holds for every row with a queue, as each of them makes printing fail.
        EXPECT_TRUE(queue->jobs().empty()) << "no job reached the printer";
    }
    if (fault.check)
        fault.check(*this);
}

// Names each test after its row instead of its index, so one fault can be picked with a filter and
// keeps its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Table, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
