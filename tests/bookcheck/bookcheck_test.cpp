// The book check run as the build runs it, on a small book of its own: sound, it says nothing
// and succeeds; with one asset broken, it gives that asset's message and fails.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStringEncoder>
#include <QStringList>
#include <gtest/gtest.h>

#include "content/shape.h"
#include "layout/layout.h"
#include "small_book.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

// Line numbers matter: the messages below cite them.
const std::string& kDescription = kSmallBookDescription;

// The charset declaration stands on the third line and the body on the fifth, which the expected
// messages for p/page.htm cite as ":3:" and ":5:", so a line added or removed here shifts them.
// The body's bytes are hex escapes, so they reach the file as they are, whatever encoding this
// source is kept in.
const std::string kPage = "<html dir=\"rtl\">\n<head>\n<meta charset=\"windows-1256\">\n</head>\n"
                          "<body>\xed\xd5\n</body>\n</html>\n";  // "نص" in code page 1256

// Replaces the whole file if there is one. The stream is a temporary, closed at the end of its
// statement, so the bytes are on disk before a program is started to read them. Binary mode keeps
// line ends and single bytes exactly as given.
void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, not an error; replaceIn and
// formattingAltered then stop at their own search for the text.
std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Changes the first occurrence only, so a short pattern such as title = " falls on the book's own
// title and leaves later ones alone. If the pattern is missing, the assertion leaves this function
// with the file untouched and marks the test failed, but the caller carries on.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = read(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    write(file, text.replace(at, from.size(), to));
}

// Returns nothing because ASSERT_TRUE needs a void function. One plain colour is enough where only
// size, encoding and wholeness matter; the cases call it again on the same name to overwrite the
// sound picture made by SetUp.
void picture(const fs::path& file, QSize size, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 80));
    QImageWriter writer(QString::fromStdString(file.string()), "jpeg");
    writer.setProgressiveScanWrite(progressive);
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
}

// What a finished program leaves behind: its exit code, and everything it wrote to standard error.
// Its standard output is not collected.
struct Result {
    int status;
    std::string messages;
};

Result run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // EXPECT rather than ASSERT, since this function returns a value. A program that cannot start
    // or takes more than a minute is marked as a failure here, and a Result is still returned.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardError().toStdString()};
}

// The members are public because the functions in kBroken are not members, yet must reach the
// folder and set afterConverting. Google Test makes a new fixture for each test, so neither files
// nor hooks pass from one case to the next.
class BookCheck : public testing::Test {
public:
    void SetUp() override
    {
        write(folder / "book.toml", kDescription);
        for (int n = 1; n <= content::kSectionCount; ++n)
            write(folder / "s" / (std::to_string(n) + ".txt"), "# عنوان\nسطر من الكتاب\n");
        write(folder / "p/page.htm", kPage);
        fs::create_directories(folder / "pictures");
        // The sizes come from the layout, so a sound book stays sound when a window's picture
        // changes size. Some expected messages spell sizes out, such as 800x600, and would have to
        // follow by hand.
        const std::pair<const char*, QSize> pictures[] = {
            {"splash", layout::splash.pictureSize},   {"main", layout::mainMenu.pictureSize},
            {"book", layout::bookWindow.pictureSize}, {"search", layout::searchWindow.pictureSize},
            {"page", layout::pageWindow.pictureSize},
        };
        for (const auto& [name, size] : pictures)
            picture(folder / "pictures" / (std::string(name) + ".jpg"), size);
    }

    // Converts the sections as the build does, then checks the book.
    Result check()
    {
        for (int n = 1; n <= content::kSectionCount; ++n) {
            // PYTHON, MKBOOK and BOOKCHECK must expand to string literals, as QStringLiteral takes
            // nothing else. Status 0 is expected for each section even in the broken cases run
            // through here: their faults have to get past the converter and be found by the book
            // check.
            const Result converted =
                run(QStringLiteral(PYTHON), {QStringLiteral(MKBOOK), path("s/" + std::to_string(n) + ".txt"),
                                             path("out/trial" + std::to_string(n) + ".rtf")});
            EXPECT_EQ(converted.status, 0) << converted.messages;
        }
        // The hook has to run between the two programs: earlier, conversion would write over a
        // change to an RTF; later, the check would already have read it.
        afterConverting();
        return run(QStringLiteral(BOOKCHECK), {"--sections", path("out"), path("book.toml")});
    }

    QString path(const std::string& name) const { return QString::fromStdString((folder / name).string()); }

    TestFolder folder;
    // Starts as a function that does nothing, since check() calls it unconditionally and calling
    // an empty std::function throws.
    std::function<void()> afterConverting = [] {};
};

// The ground for the other cases: if the untouched book gave a message of its own, their exact
// comparisons would fail too.
TEST_F(BookCheck, SaysNothingOfASoundBook)
{
    const Result result = check();
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.status, 0);
}

// A section with bold, italic and verse whose RTF, once converted, has from replaced by to: the
// check holds the RTF to its source's formatting.
std::function<void(BookCheck&)> formattingAltered(std::string from, std::string to)
{
    // The strings are captured by value because the returned function is kept in kBroken and runs
    // long after this call has ended.
    return [from, to](BookCheck& t) {
        write(t.folder / "s/2.txt", "# عنوان\nسطر **بارز** و*مائل* من الكتاب\n> بيت من الشعر\n");
        t.afterConverting = [&t, from, to] {
            std::string rtf = read(t.folder / "out/trial2.rtf");
            // The heading and the verse are both centred with \qc. The verse is the last line, so
            // a bare \qc is searched from the end; the heading's case gives a longer pattern,
            // which is searched from the start.
            const std::size_t at = from == "\\qc" ? rtf.rfind(from) : rtf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            write(t.folder / "out/trial2.rtf", rtf.replace(at, from.size(), to));
        };
    };
}

// One way to break the sound book, and what must then be said of it. The name serves as the test's
// name as well, so it must stay unique once its spaces and punctuation have become underscores.
struct Broken {
    const char* name;
    std::function<void(BookCheck&)> breakIt;
    std::string message;  // after the folder; a message ending in "..." is matched up to there
};

// A function here either changes a source file at once or sets afterConverting to change an RTF. A
// message without "..." is the whole of standard error, so a second complaint about the same fault
// fails the case.
const Broken kBroken[] = {
    {"a title outside the code page",
     [](BookCheck& t) { replaceIn(t.folder / "book.toml", "title = \"العنوان\"", "title = \"العنوان ☺\""); },
     "book.toml:10: the book's title has \"☺\" (U+263A), which has no place in code page 1256\n"},
    {"a section source outside the code page",
     [](BookCheck& t) { write(t.folder / "s/3.txt", "# عنوان\n\nسطر فيه ✓ و ✓\n"); },
     "s/3.txt:3: the text has \"✓\" (U+2713), which has no place in code page 1256\n"},
    {"a section that does not read back to its source",
     [](BookCheck& t) {
         t.afterConverting = [&t] { replaceIn(t.folder / "out/trial2.rtf", "\\'d3\\'d8\\'d1", "\\'d3\\'d8"); };
     },
     "s/2.txt:2: the section reads back as \" من الكتاب\" where its source says \"ر من الكتاب\"\n"},
    {"a section that is not there",
     [](BookCheck& t) { t.afterConverting = [&t] { fs::remove(t.folder / "out/trial5.rtf"); }; },
     "s/5.txt:1: the section cannot be read back: ..."},
    {"a section's bold lost", formattingAltered("\\b \\'c8", "\\'c8"),
     "s/2.txt:2: the section shows \"بارز\" in plain where its source has it in bold\n"},
    {"a section's italic lost", formattingAltered("\\i \\'e3", "\\'e3"),
     "s/2.txt:2: the section shows \"مائل\" upright where its source has it in italic\n"},
    {"a section's bold running on", formattingAltered("\\b0  \\'e6", " \\'e6"),
     "s/2.txt:2: the section shows \"ومائل من الكتاب\" in bold where its source has it in plain\n"},
    {"a section's verse not centred", formattingAltered("\\qc", "\\qj"),
     "s/2.txt:3: the section shows the verse \"بيت من الشعر\" as body text, not centred\n"},
    {"a section's heading not centred", formattingAltered("\\qc\\sa120\\cf1\\f0\\b", "\\qr\\sa120\\cf1\\f0\\b"),
     "s/2.txt:1: the section shows the heading \"عنوان\" as body text, not centred\n"},
    {"a page in another charset",
     [](BookCheck& t) { replaceIn(t.folder / "p/page.htm", "windows-1256", "iso-8859-6"); },
     "p/page.htm:3: the page declares charset iso-8859-6; a page must be in windows-1256, UTF-8 or UTF-16\n"},
    // Outside the code page, Arabic-Indic digits and the like reach the page view as references;
    // only what no page face has is refused, once.
    {"a UTF-8 page with a character no page face has",
     [](BookCheck& t) {
         write(t.folder / "p/page.htm",
               "<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\nنص ١٤٤٤ \u6F22\n\u6F22</body></html>\n");
     },
     "p/page.htm:4: the page has \"漢\" (U+6F22), which none of the page view's faces (Amiri, Scheherazade, "
     "KacstBook) has\n"},
    {"a UTF-16 page with a character no page face has",
     [](BookCheck& t) {
         const QString page =
             u"<html>\n<head><meta charset=\"utf-16\"></head>\n<body>\nنص ١٤٤٤\n\u6F22</body></html>\n"_qs;
         // Big-endian with a byte order mark at the front. The line number must be counted in
         // decoded text: the character is on the fifth line of the page.
         QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
         // Goes through QByteArray because UTF-16 markup is full of zero bytes; its length is
         // carried along, where a plain C string would end at the first zero.
         write(t.folder / "p/page.htm", QByteArray(encoder(page)).toStdString());
     },
     "p/page.htm:5: the page has \"漢\" (U+6F22), which none of the page view's faces (Amiri, Scheherazade, "
     "KacstBook) has\n"},
    {"a windows-1256 page referring to a character no page face has",
     [](BookCheck& t) { replaceIn(t.folder / "p/page.htm", "<body>", "<body>&#1633;&#x6f22;"); },
     "p/page.htm:5: the page refers to \"漢\" (U+6F22), which none of the page view's faces (Amiri, Scheherazade, "
     "KacstBook) has\n"},
    {"a UTF-8 page with a line that is not",
     [](BookCheck& t) {
         write(t.folder / "p/page.htm", "<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\xD9</body></html>\n");
     },
     "p/page.htm:3: the page is in UTF-8, but this line is not\n"},
    {"a picture of the wrong size",
     [](BookCheck& t) { picture(t.folder / "pictures/book.jpg", layout::mainMenu.pictureSize); },
     "pictures/book.jpg: the picture is 640x480; the book window's picture is 800x600\n"},
    {"a progressive picture",
     [](BookCheck& t) { picture(t.folder / "pictures/search.jpg", layout::searchWindow.pictureSize, true); },
     "pictures/search.jpg: the picture is a progressive JPEG; the program's pictures must be baseline JPEG\n"},
    {"a picture that is not a JPEG", [](BookCheck& t) { write(t.folder / "pictures/main.jpg", "\x89PNG\r\n\x1a\n"); },
     "pictures/main.jpg: the picture is not a JPEG\n"},
    {"a picture cut short",
     [](BookCheck& t) {
         // Read in full before write() empties the same file. The first half keeps the JPEG's
         // opening bytes, so the expected message is about damage and not about the format.
         const std::string whole = read(t.folder / "pictures/page.jpg");
         write(t.folder / "pictures/page.jpg", whole.substr(0, whole.size() / 2));
     },
     "pictures/page.jpg: The picture page.jpg is damaged and cannot be shown\n"},
    {"a list title wider than the list",
     [](BookCheck& t) {
         std::string title;
         for (int i = 0; i < 12; ++i)
             title += "الفصل الطويل جدا ";
         replaceIn(t.folder / "book.toml", "list_title = \"الثاني\"", "list_title = \"" + title + "\"");
     },
     "book.toml:26: the list title \"الفصل الطويل جدا ..."},
    {"an entry caption wider than its button",
     [](BookCheck& t) {
         replaceIn(t.folder / "book.toml", "\"عن المؤلف\"", "\"نبذة عن حياة المؤلف وآثاره ومؤلفاته كلها\"");
     },
     "book.toml:44: the entry caption \"نبذة عن حياة المؤلف وآثاره ومؤلفاته كلها\" overflows its button (129x49 "
     "pixels) even "
     "in 13-pixel lettering\n"},
    // The lettering is measured as the artwork sets it, smaller and on two lines before it gives up.
    {"a title no picture has room for",
     [](BookCheck& t) {
         // Only the opening of the line is replaced, so the old title and its closing quote follow
         // the new words and the line stays valid TOML. The publisher's case below works the same
         // way.
         replaceIn(t.folder / "book.toml", "title = \"",
                   "title = \"كتاب في وصف الحدائق والبساتين والأنهار والجبال والسهول والأودية والصحارى ");
     },
     "book.toml:10: the title \"كتاب في وصف الحدائق والبساتين والأنهار والجبال والسهول والأودية والصحارى ..."},
    {"a publisher too long for the colophon",
     [](BookCheck& t) {
         replaceIn(t.folder / "book.toml", "publisher = \"",
                   "publisher = \"دار النشر الكبرى للكتب والرسائل والمخطوطات والدواوين ");
     },
     "book.toml:13: the publisher's name \"دار النشر الكبرى للكتب والرسائل والمخطوطات والدواوين ..."},
    {"a description that cannot be read", [](BookCheck& t) { replaceIn(t.folder / "book.toml", "[menu]", "[menu"); },
     "book.toml:43: ..."},
    {"a description nested deeper than its parser goes",
     [](BookCheck& t) {
         std::string header = "[a";
         for (int i = 1; i < 50000; ++i)
             header += ".a";
         replaceIn(t.folder / "book.toml", "[menu]", header + "]\n[menu]");
     },
     "book.toml:43: keys and values nested more than 64 deep\n"},
    {"a section source outside the book's folder",
     [](BookCheck& t) { replaceIn(t.folder / "book.toml", "\"s/1.txt\"", "\"../../../../../../etc/passwd\""); },
     "book.toml:18: \"source\" names ../../../../../../etc/passwd, which is outside the description's folder; list "
     "its folder under [outside] folders to take it from there\n"},
};

// Google Test finds this by the argument's type and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const Broken& broken, std::ostream* out)
{
    *out << broken.name;
}

// Each entry of kBroken runs as its own test, with its own folder and its own SetUp.
class BrokenBook : public BookCheck, public testing::WithParamInterface<Broken> {};

TEST_P(BrokenBook, NamesTheFileTheLineAndTheCause)
{
    // Must come before check(), which converts the sources and calls the hook set here.
    GetParam().breakIt(*this);
    const Result result = check();
    // The path operator puts the folder and a separator before the message. A message must
    // therefore begin with a relative path: with a leading slash, the folder would be dropped.
    const std::string expected = (folder.path() / GetParam().message).string();
    if (expected.ends_with("...")) {
        const std::string start = expected.substr(0, expected.size() - 3);
        EXPECT_EQ(result.messages.substr(0, start.size()), start) << result.messages;
        // Matching only the start would let further messages through, so the count of line ends
        // holds the output to a single line.
        EXPECT_EQ(std::count(result.messages.begin(), result.messages.end(), '\n'), 1) << result.messages;
    } else {
        EXPECT_EQ(result.messages, expected);
    }
    EXPECT_EQ(result.status, 1);
}

// Google Test takes only letters, digits and underscores in these names: "a UTF-8 page with a line
// that is not" becomes "a_UTF_8_page_with_a_line_that_is_not".
INSTANTIATE_TEST_SUITE_P(Assets, BrokenBook, testing::ValuesIn(kBroken), [](const auto& info) {
    std::string name = info.param.name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// Two faults in two files. Comparing the whole output also fixes the order, the description's
// message before the page's.
TEST_F(BookCheck, TellsEveryFaultAtOnce)
{
    replaceIn(folder / "book.toml", "author = \"المؤلف\"", "author = \"✓\"");
    replaceIn(folder / "p/page.htm", "windows-1256", "koi8-r");
    const Result result = check();
    EXPECT_EQ(result.messages,
              (folder / "book.toml").string() +
                  ":12: the author's name has \"✓\" (U+2713), which has no place in code page 1256\n" +
                  (folder / "p/page.htm").string() +
                  ":3: the page declares charset koi8-r; a page must be in windows-1256, UTF-8 or UTF-16\n");
    EXPECT_EQ(result.status, 1);
}

}  // namespace

namespace {

TEST_F(BookCheck, ConvertsTheSectionsItselfWhenRunByHand)
{
    // Without --sections the program has no converted RTFs to read and must make its own, so
    // check() is not used here.
    const Result sound = run(QStringLiteral(BOOKCHECK), {path("book.toml")});
    EXPECT_EQ(sound.messages, "");
    EXPECT_EQ(sound.status, 0);

    // Section 4 cannot be converted at all, while section 2 converts but holds a character outside
    // the code page. Expecting 4 before 2 shows that messages follow the stage that finds them,
    // not the section number.
    write(folder / "s/4.txt", "\xff\xfe");
    write(folder / "s/2.txt", "# عنوان\nسطر ☺\n");
    const Result broken = run(QStringLiteral(BOOKCHECK), {path("book.toml")});
    // The converter's refusals come first, then what the check finds in what was converted.
    EXPECT_EQ(broken.messages, (folder / "s/4.txt").string() + ":1: not UTF-8 text (invalid start byte at byte 0)\n" +
                                   (folder / "s/2.txt").string() +
                                   ":2: the text has \"☺\" (U+263A), which has no place in code page 1256\n");
    EXPECT_EQ(broken.status, 1);
}

}  // namespace

namespace {

// A package with one member, made by the converters' own language for want of a zip writer here.
void zipped(const fs::path& file, const std::string& member, const std::string& text)
{
    QProcess python;
    python.start(QStringLiteral(PYTHON), {"-c",
                                          "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w', "
                                          "zipfile.ZIP_DEFLATED).writestr(sys.argv[2], sys.stdin.read())",
                                          QString::fromStdString(file.string()), QString::fromStdString(member)});
    // The text goes in by standard input, so its size is not bound by the limit on a command line;
    // the nested sample below runs past 100000 bytes.
    python.write(QByteArray::fromStdString(text));
    // The script reads to the end of its input, so without this it would wait on and the time
    // limit below would run out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0);
}

// Publishers' files that once took gigabytes or ended the converter with a traceback, which the
// check passed on as its finding: each is now one line of the converter's, naming the place.
TEST_F(BookCheck, PassesOnTheConvertersRefusalOfAHostileSourceAsOneLine)
{
    const std::string odf =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>";
    const std::string end = "</office:text></office:body></office:document-content>";
    zipped(folder / "s/1.odt", "content.xml", odf + "<text:p>a<text:s text:c=\"300000000\"/>b</text:p>" + end);
    zipped(folder / "s/2.odt", "content.xml", odf + "<text:h text:outline-level=\"first\">x</text:h>" + end);
    std::string deep;
    // Each turn wraps what is there in one more pair of tags, giving 5000 levels where the
    // expected message allows 256.
    for (int i = 0; i < 5000; ++i)
        deep = "<text:span>" + deep + "</text:span>";
    zipped(folder / "s/3.odt", "content.xml", odf + "<text:p>" + deep + "</text:p>" + end);
    write(folder / "s/4.rtf", "{\\rtf1\\ansi\\ansicpg99999 \\'e1\\par}");
    for (const char* n : {"1", "2", "3"})
        replaceIn(folder / "book.toml", std::string("s/") + n + ".txt", std::string("s/") + n + ".odt");
    replaceIn(folder / "book.toml", "s/4.txt", "s/4.rtf");

    // Run directly, since check() converts the .txt sources itself and expects success, while here
    // the refusals of the program's own conversion are wanted.
    const Result result = run(QStringLiteral(BOOKCHECK), {path("book.toml")});
    EXPECT_EQ(result.messages,
              (folder / "s/1.odt").string() + ":1: text:c=\"300000000\" is more than 1000 (content.xml, line 1)\n" +
                  (folder / "s/2.odt").string() +
                  ":1: text:outline-level=\"first\" is not a number (content.xml, line 1)\n" +
                  (folder / "s/3.odt").string() + ":1: content.xml, line 1: elements nested more than 256 deep\n" +
                  (folder / "s/4.rtf").string() + ":1: \\ansicpg99999 names no code page\n");
    EXPECT_EQ(result.status, 1);
}

// A word processor's RTF, with the letters as Unicode escapes and a line break inside a
// paragraph: both are text the program shows, so the check passes them.
TEST_F(BookCheck, TakesAWordProcessorsSection)
{
    write(folder / "s/3.rtf", "{\\rtf1\\ansi\\ansicpg1252\\uc1{\\fonttbl{\\f0\\fnil Arial;}}\n"
                              "\\pard\\qc\\b \\u1593?\\u1606?\\b0\\par\n"
                              "\\pard\\qj \\u1606?\\u1589? {\\b \\u1576?}\\line \\u1589?\\par\n}");
    replaceIn(folder / "book.toml", "s/3.txt", "s/3.rtf");
    const Result result = run(QStringLiteral(BOOKCHECK), {path("book.toml")});
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(result.status, 0);
}

}  // namespace

namespace {

// A picture for screens of twice the density is optional; one that is there is held to twice
// the window's picture size.
TEST_F(BookCheck, HoldsASharpPictureToTwiceTheSize)
{
    // The right size, 1280x960 for a 640x480 window picture, so it must draw no message; the exact
    // comparison below proves that as well.
    picture(folder / "pictures/main@2x.jpg", layout::mainMenu.pictureSize * 2);
    // The wrong size on purpose: the ordinary 800x600 under the name that calls for 1600x1200.
    picture(folder / "pictures/page@2x.jpg", layout::pageWindow.pictureSize);
    const Result result = check();
    EXPECT_EQ(result.messages, (folder / "pictures/page@2x.jpg").string() +
                                   ": the picture is 800x600; the page window's picture at twice the density is "
                                   "1600x1200\n");
    EXPECT_EQ(result.status, 1);
}

}  // namespace
