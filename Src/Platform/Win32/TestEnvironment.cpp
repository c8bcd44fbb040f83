// Test runs of the real executable: a virtual clock, scripted input and a
// forced window failure, chosen by environment variables (see Testing/Win32Hooks.h).
#include "Win32Internal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace lxplat {
namespace {

// An unset variable and one set to the empty string are treated alike, so callers only need to
// test for null.
const char* Env(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Any non-empty value other than exactly "0" turns the flag on, so "false" or "00" also count as
// on.
bool EnvFlag(const char* name)
{
    const char* v = Env(name);
    return v && std::strcmp(v, "0") != 0;
}

// Base 0 lets strtoull take decimal, a "0x" hex prefix or a leading-0 octal form, so "0x20" gives
// 32 and "010" gives 8. Any trailing character, even a space, rejects the whole text.
bool ParseNumber(const std::string& text, uint64_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

std::string Upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// getline drops a trailing empty field and yields nothing for empty text, so "a;;b;" splits into
// "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

// An all-whitespace string gives an empty result. Otherwise e is also found, because a non-space
// character exists.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads one "when:verb[:arg]" item. "f30:KEY:ESC" presses Escape once 30 empty queue drains have
// passed, and "500:CURSOR:10,20" moves the cursor at 500 ms. Fields after the third are ignored.
bool ParseItem(const std::string& item, ScriptAction& a)
{
    std::vector<std::string> f = Split(item, ':');
    if (f.size() < 2)
        return false;
    std::string when = Trim(f[0]);
    // A leading f or F switches the time from milliseconds to drains. A failed item may keep
    // inFrames set, but that item is discarded anyway.
    if (!when.empty() && (when[0] == 'f' || when[0] == 'F')) {
        a.inFrames = true;
        when = when.substr(1);
    }
    if (!ParseNumber(when, a.when))
        return false;
    std::string verb = Upper(Trim(f[1]));
    std::string arg = f.size() > 2 ? Trim(f[2]) : std::string();
    // Key names go through VkFromName, so "5:DOWN:UP" holds the Up arrow. An unknown name yields 0
    // and rejects the item.
    if (verb == "DOWN" || verb == "UP" || verb == "KEY") {
        a.kind = verb == "DOWN" ? ScriptAction::Down : verb == "UP" ? ScriptAction::Up : ScriptAction::Key;
        a.vk = VkFromName(arg);
        return a.vk != 0;
    }
    if (verb == "CLOSE") {
        a.kind = ScriptAction::Close;
        return true;
    }
    if (verb == "CURSOR") {
        std::vector<std::string> xy = Split(arg, ',');
        uint64_t x = 0, y = 0;
        if (xy.size() != 2 || !ParseNumber(Trim(xy[0]), x) || !ParseNumber(Trim(xy[1]), y))
            return false;
        a.kind = ScriptAction::Cursor;
        a.x = static_cast<int>(x);
        a.y = static_cast<int>(y);
        return true;
    }
    if (verb == "ADVANCE") {
        uint64_t ms = 0;
        // The bound keeps the value within the 32-bit field, so "ADVANCE:4294967296" is refused.
        if (!ParseNumber(arg, ms) || ms > 0xFFFFFFFFu)
            return false;
        a.kind = ScriptAction::Advance;
        a.ms = static_cast<uint32_t>(ms);
        return true;
    }
    if (verb == "FOCUS") {
        std::string v = Upper(arg);
        if (v != "ON" && v != "OFF")
            return false;
        a.kind = v == "ON" ? ScriptAction::FocusOn : ScriptAction::FocusOff;
        return true;
    }
    return false;
}

// Adds one Escape press at the time the variable gives. A value that does not parse is reported
// and adds no action.
void AddEscAfter(Win32State& s, const char* var, bool inFrames)
{
    const char* v = Env(var);
    if (!v)
        return;
    ScriptAction a;
    a.inFrames = inFrames;
    a.kind = ScriptAction::Key;
    a.vk = VK_ESCAPE;
    if (!ParseNumber(v, a.when)) {
        fprintf(stderr, "%s: not a number: %s\n", var, v);
        return;
    }
    s.script.push_back(a);
}

// False while the action has nothing to act on yet (no window).
bool Apply(Win32State& s, const ScriptAction& a)
{
    // Down and Up only change the injected key state and send no message. Key sends a press and a
    // release through the SDL queue, so the window procedure sees them after the next pump.
    switch (a.kind) {
    case ScriptAction::Down: s.injectedDown[a.vk] = true; break;
    case ScriptAction::Up: s.injectedDown[a.vk] = false; break;
    case ScriptAction::Key: {
        HWND target = FocusedWindow();
        if (!target)
            target = LatestLiveWindow();
        // With no window yet, returning false leaves the action pending, and RunDueScript tries it
        // again on its next call.
        if (!target)
            return false;
        PushSdlKeyEvent(target, a.vk, true, false, false);
        PushSdlKeyEvent(target, a.vk, false, false, false);
        break;
    }
    // This is also false while no live window exists, so a scripted close waits for the first
    // window.
    case ScriptAction::Close: return PushSdlCloseEvent(LatestLiveWindow());
    case ScriptAction::Cursor:
        s.cursorInjected = true;
        s.injectedCursor = POINT{a.x, a.y};
        break;
    case ScriptAction::Advance: ClockAdvance(a.ms); break;
    case ScriptAction::FocusOn: s.focusMode = FocusMode::Latest; break;
    case ScriptAction::FocusOff:
        s.focusMode = FocusMode::Window;
        s.focusWindow = nullptr;
        break;
    }
    return true;
}

} // namespace

int VkFromName(const std::string& name)
{
    std::string n = Upper(name);
    // Single letters and digits map to their upper-case character code, so "a" gives 65.
    if (n.size() == 1 && (std::isupper(static_cast<unsigned char>(n[0])) || std::isdigit(static_cast<unsigned char>(n[0]))))
        return n[0];
    static const struct {
        const char* name;
        int vk;
    } kNames[] = {
        {"LBUTTON", VK_LBUTTON}, {"RBUTTON", VK_RBUTTON}, {"MBUTTON", VK_MBUTTON}, {"ESCAPE", VK_ESCAPE},
        {"ESC", VK_ESCAPE},      {"SPACE", VK_SPACE},     {"RETURN", VK_RETURN},   {"ENTER", VK_RETURN},
        {"TAB", VK_TAB},         {"SHIFT", VK_SHIFT},     {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},
        {"ALT", VK_MENU},        {"MENU", VK_MENU},       {"LEFT", VK_LEFT},       {"RIGHT", VK_RIGHT},
        {"UP", VK_UP},           {"DOWN", VK_DOWN},       {"F4", VK_F4},
    };
    for (const auto& k : kNames)
        if (n == k.name)
            return k.vk;
    uint64_t v = 0;
    // Hex codes are accepted from 1 to 255, so "0x41" gives 65. Decimal numbers and 0 are never
    // keys.
    if (n.size() > 2 && n[0] == '0' && n[1] == 'X' && ParseNumber(name, v) && v > 0 && v < 256)
        return static_cast<int>(v);
    return 0;
}

// Called when the state is first built and again by ReloadTestEnvironment.
void LoadTestEnvironment(Win32State& s)
{
    s.script.clear();
    bool any = false;
    if (EnvFlag("HALCYRA_TEST_VIRTUAL_CLOCK")) {
        uint64_t start = 0;
        if (const char* v = Env("HALCYRA_TEST_CLOCK_START"))
            ParseNumber(v, start);
        ClockUseVirtual(static_cast<uint32_t>(start));
        any = true;
    }
    if (EnvFlag("HALCYRA_TEST_FAIL_WINDOW")) {
        s.failNextWindow = true;
        any = true;
    }
    // The milliseconds form is added before the frames form, and both come before the scripted
    // items, which keeps that order when several fall due together.
    AddEscAfter(s, "HALCYRA_TEST_ESC_AFTER_MS", false);
    AddEscAfter(s, "HALCYRA_TEST_ESC_AFTER_FRAMES", true);
    if (const char* script = Env("HALCYRA_TEST_INPUT")) {
        for (const std::string& raw : Split(script, ';')) {
            std::string item = Trim(raw);
            if (item.empty())
                continue;
            ScriptAction a;
            if (ParseItem(item, a))
                s.script.push_back(a);
            else
                fprintf(stderr, "HALCYRA_TEST_INPUT: cannot read \"%s\"\n", item.c_str());
        }
    }
    if (!s.script.empty()) {
        // Scripted input acts on the game's window whether or not a desktop focused it.
        s.focusMode = FocusMode::Latest;
        any = true;
    }
    // Any test setting sends dialogs to stderr instead of waiting for a click.
    if (any)
        s.headlessDialogs = true;
    // The baselines are taken after the clock is chosen, so a virtual start value counts as time 0
    // of the script.
    s.scriptStart = ClockNow();
    s.scriptStartDrains = s.emptyDrains;
}

// Called from PeekMessageW before SDL events are pumped, so keys pushed here become messages in
// the same call.
void RunDueScript(Win32State& s)
{
    if (s.script.empty())
        return;
    // Unsigned subtraction stays correct across the 32-bit wrap: a start of 4294967000 and a
    // current time of 200 give 496 ms.
    const uint32_t elapsed = ClockNow() - s.scriptStart;
    const uint64_t frames = s.emptyDrains - s.scriptStartDrains;
    for (ScriptAction& a : s.script) {
        if (a.done)
            continue;
        if (a.inFrames ? frames >= a.when : elapsed >= a.when) {
            // An action that cannot act yet stays not done and is retried on each later call.
            a.done = Apply(s, a);
        }
    }
}

} // namespace lxplat
