// The command line: the start-up switches, the document argument, and the
// text that a second start hands to the running program.
//
// Arguments are outside input. They are only ever compared, unquoted and
// used as file names: nothing here reaches a shell. File names stay UTF-8
// as the system gives them, and are never cut to a fixed buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the switches of the program's own command line asked for. Written
// once at start-up, read by the opening of command-line documents.
struct CmdLineOptions {
    bool printAndQuit = false;      // /B: print the document without a dialog, then quit
    bool printToNamed = false;      // /P: print to the printer, driver and port of args 3-5
    bool noNewDocument = false;     // /O: no empty document when none is named
    bool playMacro = false;         // /M<file>: play that single-macro file
    std::string macroFile;          //
    bool templateStart = false;     // /T: start from the template gallery
    bool showStartDialog = true;    // cleared by /Q: no recovery, no pick list
    bool automationLaunch = false;  // /DDE: started by an automation client
    bool libraryOption = false;     // /Z
    std::string styleFile;          // /S<file>: the default style file
    int documentIndex = 0;          // the document argument's index, 0 when none
};

// Reads the switches and finds the document argument: the first argument
// after the program name that is not a switch. A switch begins with '/';
// since absolute paths do too, an argument holding a second '/' is a path,
// except /M and /S with a quoted file part (/M"dir/run.mac"). `defaultStyleFile`
// is the style file used when no /S names one.
CmdLineOptions Cmd_ParseArguments(std::span<const std::string> argv,
                                  std::string_view defaultStyleFile);

// The process-wide options, and the parse that fills them and the program
// folder. Answers the document argument's index (0 = none).
const CmdLineOptions& App_CmdLine();
int App_ParseCommandLine(std::span<const std::string> argv);
// The folder of the program file, ending in '/'.
const std::string& App_ProgramFolder();
// "JWDW.STY" when that file exists in the per-user program folder, else
// "JWD.STY".
std::string App_DefaultStyleFile();

// The text without one leading double quote and, when it had one, without
// one double quote at its end. Inner quotes stay.
std::string App_Unquote(std::string_view src);

// A document argument names a file to print: there is one, it holds no
// pattern characters, and /B or /P was given.
bool App_IsCommandLinePrint(const CmdLineOptions& options, std::span<const std::string> argv);

// Whether the last part of a path has an extension.
bool Cmd_HasExtension(std::string_view path);
// Where a document argument points: the unquoted name, with ".jwd" added
// when it has no extension and that file exists, and the name as given
// otherwise.
std::string Cmd_ResolveDocumentName(std::string_view argument);

// The hand-over text.
//
// The arguments after the program name, each followed by one blank; the
// document argument in double quotes. An argument with a blank in it is
// quoted too (for /M and /S only their file part), so that splitting the
// text gives the same arguments back. It must fit an atom (255 characters),
// which carries it to the frame window in the running program.

enum class JoinFailure { TooLong, Unrepresentable };
struct JoinedLine {
    std::string text;
    std::optional<JoinFailure> failure;
};
// Joins argv (argv[0] is the program) with `document`, the prepared
// document argument, in place of argv[documentIndex]. An argument holding a
// double quote or a control character cannot travel in this form.
JoinedLine Cmd_JoinHandOverLine(std::span<const std::string> argv, int documentIndex,
                                std::string_view document);

// The arguments after the program name as one text, each quoted as in the
// hand-over text, for an automation client that asks for the command line.
std::string Cmd_JoinArguments(std::span<const std::string> argv);

// Splits a hand-over text at blanks outside double quotes; quotes stay in
// the arguments. The program's name is put first, so that indexes are those
// of a command line.
std::vector<std::string> Cmd_SplitLine(std::string_view line, std::string_view programName);

// The first argument after the program name that is not a switch; 0 when
// there is none.
int Cmd_FindDocumentArgument(std::span<const std::string> argv);
// Every document argument, in order: each argument after the program name
// that is not a switch, except that with /P only the first is one (the
// printer, driver and port follow it).
std::vector<int> Cmd_DocumentArguments(std::span<const std::string> argv);

// The lines a second start hands over, one for each document argument:
// the switches (with /P the printer texts too) and that document alone,
// written as `prepare` makes it; one line of the switches when no document
// is named. A macro switch travels with the last line only, so that the
// macro plays once, after every document opened. Each line fits the bound
// of one hand-over, however many documents the command line names.
std::vector<JoinedLine> Cmd_HandOverLines(
    std::span<const std::string> argv,
    const std::function<std::string(const std::string&)>& prepare);

// The switches a second start hands over: /B print mode 1, /P print mode 2,
// /T template, /M<file> macro, /R pick list; other letters are ignored.
struct ForwardedSwitches {
    int printMode = 0;
    bool templateStart = false;
    bool playMacro = false;
    std::string macroPath;
    bool pickList = false;
};
ForwardedSwitches MainWnd_ParseForwardedSwitches(std::span<const std::string> argv);
