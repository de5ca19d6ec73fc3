/*
 * Turns argument lists into start-up options, and into single lines of text that the running
 * program can take apart again. The parsing, joining and selecting functions share isSwitch, so
 * they agree on which arguments are documents. Joining and Cmd_SplitLine form a pair: quotes added
 * by the one stay in the arguments made by the other, until App_Unquote removes them where a name
 * is used. App_ParseCommandLine fills the two globals and has to run before App_CmdLine and
 * App_ProgramFolder are of use; the other functions work from what they are passed.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/instance/atom_table.h"

namespace {

CmdLineOptions g_cmdLine;
std::string g_programFolder;

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 name pass through
// unaltered.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Switches begin with '/', and so do absolute paths here: an argument with
// a second '/' is a path, unless it is /M or /S whose file part is quoted.
bool isSwitch(std::string_view arg) {
    if (arg.empty() || arg[0] != '/') return false;
    if (arg.find('/', 1) == std::string_view::npos) return true;
    // The size test guards the reading of arg[2] below. Thus /B is a switch at the line above,
    // /home/a.jwd is a path because 'h' is neither letter, and /M"dir/run.mac" is a switch.
    const char letter = arg.size() > 2 ? upper(arg[1]) : 0;
    return (letter == 'M' || letter == 'S') && arg[2] == '"';
}

// The letter that selects a switch, or 0 for a lone "/".
char switchLetter(std::string_view arg) {
    return arg.size() > 1 ? upper(arg[1]) : 0;
}

// Expects an argument that isSwitch accepted, so it holds at least the '/' and substr(1, 3) cannot
// throw. The substr(2) calls are reached only when there is a letter; for a bare /M they give an
// empty text.
void applySwitch(std::string_view arg, CmdLineOptions& out) {
    // Compared as a whole word and in capitals, before the letters, because D alone selects
    // nothing below.
    if (arg.substr(1, 3) == "DDE") {
        out.automationLaunch = true;
        return;
    }
    switch (switchLetter(arg)) {
        case 'B':
            out.printAndQuit = true;
            break;
        case 'P':
            out.printToNamed = true;
            break;
        case 'O':
            out.noNewDocument = true;
            break;
        case 'M':
            out.playMacro = true;
            out.macroFile = App_Unquote(arg.substr(2));
            break;
        case 'T':
            out.templateStart = true;
            break;
        case 'Q':
            out.showStartDialog = false;
            break;
        case 'Z':
            out.libraryOption = true;
            break;
        case 'S':
            out.styleFile = App_Unquote(arg.substr(2));
            break;
        default:
            break;  // /N and unknown letters change nothing
    }
}

// A double quote inside an argument would flip the quoting state in Cmd_SplitLine and move the
// argument borders. The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as
// control characters.
bool canTravel(std::string_view arg) {
    for (const char c : arg)
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Tests for the same two characters at which Cmd_SplitLine breaks a line; the two must change
// together.
bool hasBlank(std::string_view s) {
    return s.find_first_of(" \t") != std::string_view::npos;
}

// An argument as it stands in the joined text.
std::string quotedForLine(std::string_view arg) {
    if (!hasBlank(arg)) return std::string(arg);
    const char letter = isSwitch(arg) ? switchLetter(arg) : 0;
    // The quote goes after the letter, so that the argument still begins with '/' when it is split
    // again: /Mmy run.mac becomes /M"my run.mac". It also keeps a file part with a '/' in it
    // recognisable as part of a switch.
    if (letter == 'M' || letter == 'S')
        return std::string(arg.substr(0, 2)) + '"' + std::string(arg.substr(2)) + '"';
    return '"' + std::string(arg) + '"';
}

}  // namespace

// Later switches overwrite earlier ones, but the first document stays: index 0 is the program
// name, so 0 can stand for "none found yet".
CmdLineOptions Cmd_ParseArguments(std::span<const std::string> argv,
                                  std::string_view defaultStyleFile) {
    CmdLineOptions out;
    out.styleFile = std::string(defaultStyleFile);
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (isSwitch(argv[i]))
            applySwitch(argv[i], out);
        else if (out.documentIndex == 0)
            out.documentIndex = static_cast<int>(i);
    }
    return out;
}

const CmdLineOptions& App_CmdLine() {
    return g_cmdLine;
}

const std::string& App_ProgramFolder() {
    return g_programFolder;
}

// The folder stays empty when argv[0] has no '/' or the path cannot be made absolute. The options
// are assigned in place, so a reference from App_CmdLine shows the new values after another parse.
int App_ParseCommandLine(std::span<const std::string> argv) {
    g_programFolder.clear();
    if (!argv.empty() && argv[0].find('/') != std::string::npos) {
        std::error_code ec;
        const auto folder = std::filesystem::absolute(argv[0], ec).parent_path();
        if (!ec) g_programFolder = folder.string() + "/";
    }
    g_cmdLine = Cmd_ParseArguments(argv, App_DefaultStyleFile());
    return g_cmdLine.documentIndex;
}

std::string App_DefaultStyleFile() {
    const std::string own = "JWDW.STY";
    return L20_FileExists((L20_GetDir(kDirProgram) + own).c_str()) ? own : "JWD.STY";
}

// The end quote is looked at only after a leading one was removed: "a b" and "a b without its end
// quote both give a b, while a" is left alone. A single quote character gives an empty text.
std::string App_Unquote(std::string_view src) {
    if (src.empty() || src.front() != '"') return std::string(src);
    src.remove_prefix(1);
    if (!src.empty() && src.back() == '"') src.remove_suffix(1);
    return std::string(src);
}

bool App_IsCommandLinePrint(const CmdLineOptions& options, std::span<const std::string> argv) {
    const int index = options.documentIndex;
    // The options may come from another argument list than argv, so the index is checked against
    // this one.
    if (index <= 0 || static_cast<std::size_t>(index) >= argv.size()) return false;
    if (argv[index].find_first_of("*?") != std::string::npos) return false;
    return options.printAndQuit || options.printToNamed;
}

// Only the part after the last '/' counts: dir.v2/letter has no extension, and a name that begins
// with a dot has one.
bool Cmd_HasExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.find('.') != std::string_view::npos;
}

std::string Cmd_ResolveDocumentName(std::string_view argument) {
    std::string path = App_Unquote(argument);
    if (Cmd_HasExtension(path)) return path;
    const std::string withExtension = path + ".jwd";
    return L20_FileExists(withExtension.c_str()) ? withExtension : path;
}

// With documentIndex 0 nothing is replaced, since the loop starts at 1. For /T and a.jwd with
// index 2 and the document /home/a.jwd the text is /T "/home/a.jwd" and a blank. On failure the
// text is emptied, so no half-made line can be sent.
JoinedLine Cmd_JoinHandOverLine(std::span<const std::string> argv, int documentIndex,
                                std::string_view document) {
    JoinedLine out;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const bool isDocument = static_cast<int>(i) == documentIndex;
        const std::string_view arg = isDocument ? document : std::string_view(argv[i]);
        if (!canTravel(arg)) {
            out.text.clear();
            out.failure = JoinFailure::Unrepresentable;
            return out;
        }
        // The document is quoted even without a blank in it: after splitting it then begins with a
        // quote, not with '/', and isSwitch cannot take it for a switch.
        out.text += isDocument ? '"' + std::string(arg) + '"' : quotedForLine(arg);
        out.text += ' ';
    }
    if (!L20_AtomTextFits(out.text)) {
        out.text.clear();
        out.failure = JoinFailure::TooLong;
    }
    return out;
}

// Unlike the hand-over line this has no length bound, refuses no characters and puts blanks only
// between the arguments.
std::string Cmd_JoinArguments(std::span<const std::string> argv) {
    std::string text;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (i > 1) text += ' ';
        text += quotedForLine(argv[i]);
    }
    return text;
}

// Runs of blanks make no empty arguments. The line /M"a b" c gives the program name, /M"a b" and
// c; a quote left open takes in the rest of the line.
std::vector<std::string> Cmd_SplitLine(std::string_view line, std::string_view programName) {
    std::vector<std::string> argv{std::string(programName)};
    std::string current;
    bool inQuotes = false, inArgument = false;
    for (const char c : line) {
        if (!inQuotes && (c == ' ' || c == '\t')) {
            if (inArgument) argv.push_back(std::move(current));
            // The string may just have been moved from; clearing puts it back into a known state.
            current.clear();
            inArgument = false;
            continue;
        }
        if (c == '"') inQuotes = !inQuotes;
        current += c;
        inArgument = true;
    }
    if (inArgument) argv.push_back(std::move(current));
    return argv;
}

int Cmd_FindDocumentArgument(std::span<const std::string> argv) {
    for (std::size_t i = 1; i < argv.size(); ++i)
        if (!isSwitch(argv[i])) return static_cast<int>(i);
    return 0;
}

std::vector<int> Cmd_DocumentArguments(std::span<const std::string> argv) {
    std::vector<int> out;
    // The whole line is parsed first because /P may stand after the document it applies to.
    const bool printToNamed = Cmd_ParseArguments(argv, "").printToNamed;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (isSwitch(argv[i])) continue;
        out.push_back(static_cast<int>(i));
        if (printToNamed) break;
    }
    return out;
}

// For a, /Mx, b the first line carries a alone and the second /Mx and b. With /P the printer texts
// are not in the document list, so they are kept like the switches.
std::vector<JoinedLine> Cmd_HandOverLines(
    std::span<const std::string> argv,
    const std::function<std::string(const std::string&)>& prepare) {
    const std::vector<int> documents = Cmd_DocumentArguments(argv);
    if (documents.empty()) return {Cmd_JoinHandOverLine(argv, 0, "")};
    std::vector<JoinedLine> lines;
    for (std::size_t n = 0; n < documents.size(); ++n) {
        const bool last = n + 1 == documents.size();
        std::vector<std::string> own{argv.empty() ? std::string() : argv[0]};
        int index = 0;
        for (std::size_t i = 1; i < argv.size(); ++i) {
            const int at = static_cast<int>(i);
            // The position in the shortened list, taken just before the document is added to it;
            // the index in argv would be too high once an argument has been left out.
            if (at == documents[n]) index = static_cast<int>(own.size());
            const bool otherDocument =
                at != documents[n] &&
                std::find(documents.begin(), documents.end(), at) != documents.end();
            const bool macro = isSwitch(argv[i]) && switchLetter(argv[i]) == 'M';
            if (otherDocument || (macro && !last)) continue;
            own.push_back(argv[i]);
        }
        lines.push_back(Cmd_JoinHandOverLine(
            own, index, prepare(argv[static_cast<std::size_t>(documents[n])])));
    }
    return lines;
}

// The last of /B and /P decides the print mode, whereas CmdLineOptions can hold both. /M is
// unquoted here because Cmd_SplitLine leaves the quotes in.
ForwardedSwitches MainWnd_ParseForwardedSwitches(std::span<const std::string> argv) {
    ForwardedSwitches out;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (!isSwitch(argv[i])) continue;
        switch (switchLetter(argv[i])) {
            case 'B':
                out.printMode = 1;
                break;
            case 'P':
                out.printMode = 2;
                break;
            case 'T':
                out.templateStart = true;
                break;
            case 'M':
                out.playMacro = true;
                out.macroPath = App_Unquote(std::string_view(argv[i]).substr(2));
                break;
            case 'R':
                out.pickList = true;
                break;
            default:
                break;
        }
    }
    return out;
}
