// Every text the reader can see in a box, named once: the code that throws and the tests that
// expect a text both name the constant, so a changed wording changes everywhere at once. A %s
// takes an argument (kitab::format), in order.
#pragma once

#include <string_view>

namespace kitab::message {

// The message box a search without a hit shows (UTF-8).
inline constexpr std::string_view kNoResults = "ليس هناك نتائج للبحث";

// What the guard shows for an exception that carries no text of ours.
inline constexpr std::string_view kUnknownError = "Unknown error";

// The embedded resources and the working folder.
inline constexpr std::string_view kResourceNotFound = "Resource %s not found";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file %s";
inline constexpr std::string_view kCannotWriteFile = "Cannot write file %s";
// The same, with why: the second %s is one of the reasons below, or the system's own words.
inline constexpr std::string_view kCannotCreateFileBecause = "Cannot create file %s: %s";
inline constexpr std::string_view kCannotWriteFileBecause = "Cannot write file %s: %s";
// Why, of the working folder (the %s): what stands at its path.
inline constexpr std::string_view kFolderCannotBeMade = "the folder %s cannot be made";
inline constexpr std::string_view kFolderIsNotAFolder = "%s is not a folder";
inline constexpr std::string_view kFolderIsALink = "the folder %s is a link";
inline constexpr std::string_view kFolderIsNotOurs = "the folder %s belongs to another user";
// The second %s is the folder's mode, as "0755".
inline constexpr std::string_view kFolderIsOpen = "the folder %s is open to other users (mode %s)";
// Why, of the file itself, and of the disk.
inline constexpr std::string_view kFileIsALink = "the file is a link";
inline constexpr std::string_view kFileHasOtherNames = "the file has another name (a hard link)";
inline constexpr std::string_view kFileIsNotRegular = "the file is not a regular file";
inline constexpr std::string_view kDiskIsFull = "the disk is full";
inline constexpr std::string_view kFileSizeLimit = "the file is larger than this session allows";
// A section whose compressed stream is damaged: zlib's own message follows.
inline constexpr std::string_view kDamagedSection = "zlib: %s";

// Reading a document whole.
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kNotARegularFile = "Cannot open file %s: it is not a regular file";
// The second %s is the limit, as "64 MB" or "1000 bytes".
inline constexpr std::string_view kFileTooLarge = "Cannot open file %s: it is larger than %s";
inline constexpr std::string_view kCannotReadFile = "Cannot read file %s";

// A page's link to the web or to mail that no program of the desktop takes (%s: the address).
inline constexpr std::string_view kNoProgramForAddress = "No program can open the address %s";

// A section's RTF.
inline constexpr std::string_view kNotRtf = "The document is not in RTF format: it does not begin with {\\rtf.";
inline constexpr std::string_view kRtfTooLarge = "The document is too large to read: 2 GB is the limit.";

// The window pictures.
inline constexpr std::string_view kDamagedPicture = "The picture %s is damaged and cannot be shown";

// Printing: the printer itself.
inline constexpr std::string_view kNoDefaultPrinter = "There is no default printer currently selected";
inline constexpr std::string_view kPrinterCannotBeUsed = "The printer cannot be used";
inline constexpr std::string_view kPrinterStopped = "The printer stopped";
inline constexpr std::string_view kPageTooSmall = "The printer's page is too small to print on";
inline constexpr std::string_view kPrinterError = "The printer reported an error";

// Printing: what the print server answers (the %s is the queue's name).
inline constexpr std::string_view kNoPrintingLibrary = "The printing library (libcups) cannot be loaded";
inline constexpr std::string_view kPrintingLibraryLacks = "The printing library has no %s";
inline constexpr std::string_view kPrintServerUnreachable = "The print server cannot be reached";
// The %s is the server, as "printhost:631" or its socket's path.
inline constexpr std::string_view kPrintServerSilent = "The print server %s does not answer";
inline constexpr std::string_view kPrintServerGarbled = "The print server %s gives an answer that cannot be read";
inline constexpr std::string_view kUnknownPrinter = "The printer %s is not known to the print server";
inline constexpr std::string_view kPrinterNotAccepting = "The printer %s is not accepting jobs";
inline constexpr std::string_view kPrinterIsStopped = "The printer %s is stopped";
inline constexpr std::string_view kJobNotTaken = "The printer %s did not take the job";
inline constexpr std::string_view kJobCancelled = "The print job on %s was cancelled";
inline constexpr std::string_view kJobAborted = "The print job on %s was aborted";

// What a screen reader reads of a search's result lines (UTF-8): a line's name is the hit's number,
// the count of hits and its section's title; the list says when the search stopped at its cap.
inline constexpr std::string_view kResultLineName = "%s من %s، %s";
inline constexpr std::string_view kResultsCapped = "عُرضت أول %s نتيجة فقط، وهي أكثر ما يعرضه البحث";

// Said on standard error at start-up (the %s is the program's name).
inline constexpr std::string_view kNoGraphicalSession =
    "%s: needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)";
inline constexpr std::string_view kWaylandOnly =
    "%s: no X server (DISPLAY is not set): on Wayland the windows cannot be centred, kept on top or raised";

}  // namespace kitab::message
