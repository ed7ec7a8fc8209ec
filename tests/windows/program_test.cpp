// The real ZephraAI.exe with the stand-in application (data\app.so beside it), started as
// a user would start it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Cuts at the last backslash or slash, so the folder comes back without a trailing separator; a
// path with neither gets the whole string back, because find_last_of gives npos and substr(0,
// npos) keeps everything.
std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::wstring testsFolder() {
    wchar_t path[MAX_PATH];
    // With a null module the path is that of the running test executable, so the tests folder is
    // wherever that executable sits.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return folderOf(path);
}

// ZephraAI.exe is looked for one folder above the tests folder.
std::wstring programPath() { return folderOf(testsFolder()) + L"\\ZephraAI.exe"; }

std::wstring tempPath(const std::wstring& name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its path with a backslash, so the name joins directly; process 1234 asking
    // for "first-report.txt" gets "%TEMP%\zephra-1234-first-report.txt", and the process id keeps
    // two test runs from sharing files.
    return std::wstring(folder) + L"zephra-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

std::vector<std::string> readLines(const std::wstring& path) {
    // A missing file gives an empty vector, since the first getline already fails; each line loses
    // its newline.
    std::ifstream in{std::filesystem::path(path)};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Two lowercase digits per byte, high nibble first: "\xC3\xA9" becomes "c3a9". The application
    // writes its arguments the same way, so report lines compare as plain ASCII.
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

struct Launched {
    PROCESS_INFORMATION process{};
    std::wstring report;
    std::wstring errors;

    // Exit code, or -1 when it did not end in time.
    int wait(DWORD timeoutMs = 60000) {
        // A timeout or a failed wait both kill the process with code 99, so a hung program never
        // outlives the test.
        if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return static_cast<int>(code);
    }
    bool started() const {
        // rfind from position 0 only matches at the start, so this is a prefix test; the file is
        // read afresh on every call so it can be polled.
        for (const auto& line : readLines(report))
            if (line.rfind("started ", 0) == 0) return true;
        return false;
    }
    ~Launched() {
        if (process.hProcess) {
            // A zero-length wait tells whether it still runs; it is killed before its handles are
            // closed, and the temp files are deleted even when no process was created.
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        DeleteFileW(report.c_str());
        DeleteFileW(errors.c_str());
    }
};

// Starts `program` with the command line's arguments after it; the stand-in application
// reports to a file of its own and does `action`.
std::unique_ptr<Launched> launch(const std::wstring& program, const std::wstring& arguments, const char* action, const std::wstring& name) {
    auto launched = std::make_unique<Launched>();
    launched->report = tempPath(name + L"-report.txt");
    launched->errors = tempPath(name + L"-stderr.txt");
    // The application appends to its report, so an old file from an earlier run must go first.
    DeleteFileW(launched->report.c_str());
    // CreateProcessW gets a null environment below, so the child inherits these variables as they
    // stand at creation; each launch sets them just before starting its own child.
    SetEnvironmentVariableW(L"ZEPHRA_TEST_REPORT", launched->report.c_str());
    SetEnvironmentVariableA("ZEPHRA_TEST_ACTION", action);

    // This inheritable handle, with bInheritHandles TRUE in CreateProcessW, lets the child write
    // its stderr into the file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE errors = CreateFileW(launched->errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Only the error handle is given; standard input and output stay null.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errors;
    // Only the program path is quoted, so a folder with spaces stays one token; the arguments go
    // in raw and their quoting is the caller's.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folderOf(program).c_str(), &startup, &launched->process);
    // The parent's copy can be closed now; the child keeps its inherited one.
    CloseHandle(errors);
    // EXPECT rather than ASSERT because an ASSERT cannot return a value; the result is still
    // returned and the destructor skips a null process handle.
    EXPECT_TRUE(created) << "CreateProcess failed: " << GetLastError();
    return launched;
}

bool waitFor(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        // done is tried first, so a condition already true returns at once; otherwise it is polled
        // every 50 ms until the deadline.
        if (GetTickCount64() > deadline) return false;
        Sleep(50);
    }
    return true;
}

// EnumWindows stops as soon as the callback returns FALSE; the search travels through LPARAM
// because a lambda without captures converts to a plain callback. The result is null until the
// window exists, so callers poll.
HWND hostWindowOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found = nullptr;
    } search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            // Class names longer than the buffer are cut short and never match.
            GetClassNameW(window, className, 64);
            if (owner == s->processId && std::wstring(className) == L"ZEPHRA_AI_HOST_WINDOW") {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(Program, HandsItsArgumentsToTheApplicationAndQuitsWithZero) {
    // An unpaired surrogate becomes an empty argument; the ones after it keep their places.
    const std::wstring arguments = std::wstring(L"zephra://specs/42 \"two words\" ") + wchar_t(0xD800) + L" \u00e9";
    auto program = launch(programPath(), arguments, "quit", L"arguments");
    EXPECT_EQ(program->wait(), 0);
    const auto lines = readLines(program->report);
    const std::vector<std::string> expected{
        "arguments 4",
        "argument " + hex("zephra://specs/42"),
        "argument " + hex("two words"),
        "argument ",
        "argument " + hex("\xC3\xA9"),
    };
    // Checked first so that begin() + 5 stays in range; later report lines are not compared.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
}

TEST(Program, EndsWithOneWithoutItsApplicationLibrary) {
    // The copy sits alone in an empty folder, so there is no data\app.so beside it.
    const std::wstring folder = tempPath(L"bare");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\ZephraAI.exe";
    ASSERT_TRUE(CopyFileW(programPath().c_str(), copy.c_str(), FALSE));
    {
        auto program = launch(copy, L"", "quit", L"bare");
        EXPECT_EQ(program->wait(), 1);
        std::ifstream errors{std::filesystem::path(program->errors)};
        std::stringstream text;
        text << errors.rdbuf();
        EXPECT_NE(text.str().find("Failed to create view controller."), std::string::npos) << text.str();
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(Program, AnApplicationThatFailsToStartEndsWithOne) {
    // "fail" makes the application's entry return 1, and the program is expected to pass that on
    // as its exit code.
    auto program = launch(programPath(), L"", "fail", L"fail");
    EXPECT_EQ(program->wait(), 1);
}

// Two launches run side by side; closing hides; the end of the session ends both with 0.
TEST(Program, SecondLaunchRunsBesideTheFirstAndLogOffEndsBoth) {
    auto first = launch(programPath(), L"", "idle", L"first");
    auto second = launch(programPath(), L"", "idle", L"second");
    // An idle application writes its "started" line once the window channel answers
    // customFrameActive.
    ASSERT_TRUE(waitFor([&] { return first->started() && second->started(); })) << "both instances should start";

    HWND firstWindow = nullptr, secondWindow = nullptr;
    ASSERT_TRUE(waitFor([&] {
        firstWindow = hostWindowOf(first->process.dwProcessId);
        secondWindow = hostWindowOf(second->process.dwProcessId);
        return firstWindow && secondWindow && IsWindowVisible(firstWindow) && IsWindowVisible(secondWindow);
    }));

    // SendMessageW returns only after the window has handled WM_CLOSE, so visibility can be
    // checked straight away.
    SendMessageW(firstWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(firstWindow));
    // A wait that times out after 500 ms shows the process is still alive.
    EXPECT_EQ(WaitForSingleObject(first->process.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "closing only hides";

    for (HWND window : {firstWindow, secondWindow}) {
        // Each window must answer TRUE to let the logoff go ahead, the hidden first one included;
        // WM_ENDSESSION with TRUE then says the session really ends.
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }
    EXPECT_EQ(first->wait(), 0);
    EXPECT_EQ(second->wait(), 0);
}

}  // namespace
