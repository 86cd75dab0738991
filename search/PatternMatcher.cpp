#include "search/PatternMatcher.h"

#include "text/Utf8Sequence.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// Steps one start position may take before the engine gives up on it: about 10 ms with JIT on
// this machine, and plenty for patterns that do not backtrack without end.
constexpr uint32_t kMatchLimit = 10'000'000;
// The JIT does not count every step it takes ((.*a){20} over 20,000 characters with 19 letters
// a ran 0.4 s at one start position within the limit), so a regular expression also runs with
// a callout before each of its items that watches the time the thread has spent: a call ends
// after this much, and a start position that alone needs more is given up. Processor time
// rather than the wall clock, so a busy machine does not turn a sound pattern into a hopeless one.
constexpr std::chrono::nanoseconds kCallBudget = std::chrono::milliseconds(80);
// Reading the clock at every callout would cost more than the callouts themselves; a call
// reads it first after this many, so a call that ends sooner reads it not at all.
constexpr uint32_t kCalloutsPerClockReading = 256;
// The interpreter, used when the JIT cannot compile a pattern, keeps its backtracking frames
// on the heap: at most this many KiB.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
// The JIT keeps its backtracking on a stack of its own, grown from the first size up to the
// second as a pattern needs (PCRE2's default of 32 KiB fails on long subjects); a pattern that
// needs more counts as too complex.
constexpr PCRE2_SIZE kJitStackStart = 64 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 8 * 1024 * 1024;

// Start positions tried by the first call; the window grows eightfold after a quick call and
// shrinks as much after a slow one, so a plain pattern crosses 50 MB in a handful of calls
// while a pathological one is asked about a few positions at a time.
constexpr qsizetype kFirstWindow = 1024;
constexpr qsizetype kLargestWindow = qsizetype(1) << 26;
constexpr qint64 kQuickCallNs = 2'000'000;
constexpr qint64 kSlowCallNs = 20'000'000;
// A step this short lets the pace skip its clock: a run of kQuickStepsPerClockReading of them
// stays under a few milliseconds.
constexpr qint64 kQuickStepNs = 50'000;
constexpr int kQuickStepsPerClockReading = 64;

// The first position at or after at that is not inside a character. Bytes that form no
// character are barriers the engine never matches across, so skipping at most three
// continuation bytes cannot pass a possible start.
qsizetype characterBoundary(QByteArrayView subject, qsizetype at)
{
    for (int i = 0; i < 3 && at < subject.size() && Utf8::isContinuation(subject[at]); ++i)
        ++at;
    return at;
}

// The start of the character at at: never after it.
qsizetype characterStart(QByteArrayView subject, qsizetype at)
{
    for (int i = 0; i < 3 && at > 0 && at < subject.size() && Utf8::isContinuation(subject[at]);
         ++i)
        --at;
    return at;
}

qsizetype nextCharacter(QByteArrayView subject, qsizetype at)
{
    return characterBoundary(subject, at + 1);
}

void adaptWindow(PatternMatcher::Pace &pace, qint64 elapsedNs)
{
    if (elapsedNs < kQuickCallNs)
        pace.window = std::min(pace.window * 8, kLargestWindow);
    else if (elapsedNs > kSlowCallNs)
        pace.window = std::max<qsizetype>(pace.window / 8, 1);
}

std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// One call's watch on the time its thread spends: the budget starts at the first reading.
struct Watch
{
    std::chrono::nanoseconds firstReading{};
    std::chrono::nanoseconds lastReading{};
    uint32_t callouts = 0;
    // The start position being tried when the time ran out: every one before it was tried.
    PCRE2_SIZE startWhenStopped = 0;

    // The processor time the call spent as far as the readings tell: none for a quick call.
    qint64 spentNs() const { return (lastReading - firstReading).count(); }
};

int watchClock(pcre2_callout_block *block, void *data)
{
    auto *watch = static_cast<Watch *>(data);
    if (++watch->callouts % kCalloutsPerClockReading != 0)
        return 0;
    const std::chrono::nanoseconds now = threadTime();
    if (watch->callouts == kCalloutsPerClockReading) {
        watch->firstReading = watch->lastReading = now;
        return 0;
    }
    watch->lastReading = now;
    if (now - watch->firstReading < kCallBudget)
        return 0;
    watch->startWhenStopped = block->start_match;
    return PCRE2_ERROR_CALLOUT;
}

bool isLimit(int status)
{
    switch (status) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        return true;
    default:
        return false;
    }
}

// PCRE2 10.42's JIT, in the mode that tolerates bytes forming no character, lets a bare \S, \D
// or \W match no character beyond ASCII, while the same inside a class works. Each bare one
// outside a class and outside \Q…\E is put into a class of its own, which means the same.
QByteArray bracketNegatedShorthands(QByteArrayView pattern)
{
    QByteArray result;
    // Room for the brackets of a few shorthands.
    result.reserve(pattern.size() + 16);
    bool inClass = false;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (quoted) {
            quoted = !(c == '\\' && next == 'E');
            result.append(c);
            continue;
        }
        if (c == '\\') {
            if (!inClass && (next == 'S' || next == 'D' || next == 'W')) {
                result.append('[').append(c).append(next).append(']');
            } else {
                quoted = next == 'Q';
                result.append(c);
                if (next != '\0')
                    result.append(next);
            }
            ++i;
            continue;
        }
        result.append(c);
        if (!inClass && c == '[') {
            inClass = true;
            // A ] right after the opening (or after ^) is a member, not the end.
            if (next == '^')
                result.append(pattern[++i]);
            if (i + 1 < pattern.size() && pattern[i + 1] == ']')
                result.append(pattern[++i]);
        } else if (inClass && c == '[' && next == ':') {
            // A POSIX class such as [:alpha:] inside the class: copied to its end.
            const qsizetype end = pattern.indexOf(":]", i + 2);
            if (end >= 0) {
                result.append(pattern.sliced(i + 1, end + 1 - i));
                i = end + 1;
            }
        } else if (inClass && c == ']') {
            inClass = false;
        }
    }
    return result;
}

} // namespace

struct PatternMatcher::Engine
{
    ~Engine()
    {
        pcre2_match_data_free(matchData);
        pcre2_match_context_free(matchContext);
        pcre2_jit_stack_free(jitStack);
        pcre2_code_free(code);
    }

    pcre2_code *code = nullptr;
    pcre2_match_context *matchContext = nullptr;
    pcre2_jit_stack *jitStack = nullptr;
    pcre2_match_data *matchData = nullptr;
    Watch watch;
};

PatternMatcher::Pace::Pace(qint64 pauseAfterMs) : pauseAfterMs(pauseAfterMs), window(kFirstWindow)
{
    clock.start();
}

bool PatternMatcher::Pace::due()
{
    if (pauseAfterMs <= 0)
        return pauseAfterMs == 0;
    if (lastStepQuick && ++quickSteps < kQuickStepsPerClockReading)
        return false;
    quickSteps = 0;
    return clock.elapsed() >= pauseAfterMs;
}

void PatternMatcher::Pace::restart()
{
    clock.restart();
}

PatternMatcher::PatternMatcher(const QString &pattern, Kind kind, bool caseless)
    : m_engine(std::make_unique<Engine>()), m_kind(kind)
{
    const QByteArray utf8 =
        kind == Kind::Literal ? pattern.toUtf8() : bracketNegatedShorthands(pattern.toUtf8());
    // Line ends as the editor has them: CR LF, LF or CR; ^ and $ at every line.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
    // A literal cannot backtrack: it runs without the clock's callouts. In a regular expression
    // \C would match a single byte of a character: never allowed, so matches stay whole.
    options |= kind == Kind::Literal
                   ? PCRE2_LITERAL
                   : PCRE2_MULTILINE | PCRE2_AUTO_CALLOUT | PCRE2_NEVER_BACKSLASH_C;
    if (caseless)
        options |= PCRE2_CASELESS;
    pcre2_compile_context *compileContext = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(compileContext, PCRE2_BSR_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_engine->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()),
                                   static_cast<PCRE2_SIZE>(utf8.size()), options, &error,
                                   &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
    if (!m_engine->code)
        return;
    // Without the JIT the interpreter runs the pattern, bounded the same way.
    pcre2_jit_compile(m_engine->code, PCRE2_JIT_COMPLETE);
    m_engine->matchContext = pcre2_match_context_create(nullptr);
    m_engine->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    pcre2_jit_stack_assign(m_engine->matchContext, nullptr, m_engine->jitStack);
    pcre2_set_match_limit(m_engine->matchContext, kMatchLimit);
    pcre2_set_heap_limit(m_engine->matchContext, kHeapLimitKiB);
    if (kind == Kind::RegularExpression)
        pcre2_set_callout(m_engine->matchContext, watchClock, &m_engine->watch);
    m_engine->matchData = pcre2_match_data_create_from_pattern(m_engine->code, nullptr);
}

PatternMatcher::~PatternMatcher() = default;

bool PatternMatcher::isValid() const
{
    return m_engine->code && m_engine->matchContext && m_engine->jitStack && m_engine->matchData;
}

PatternMatcher::Call PatternMatcher::matchOnce(QByteArrayView subject, qsizetype from,
                                               qsizetype lastStart, Match &match)
{
    if (!isValid() || from > lastStart || from > subject.size())
        return Call::NotFound;
    pcre2_set_offset_limit(m_engine->matchContext, static_cast<PCRE2_SIZE>(lastStart));
    m_engine->watch = {};
    m_engine->watch.startWhenStopped = static_cast<PCRE2_SIZE>(from);
    const int status =
        pcre2_match(m_engine->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                    static_cast<PCRE2_SIZE>(subject.size()), static_cast<PCRE2_SIZE>(from), 0,
                    m_engine->matchData, m_engine->matchContext);
    if (status >= 0) {
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_engine->matchData);
        match.start = static_cast<qsizetype>(ovector[0]);
        // \K may set the start after the end.
        match.end = std::max(match.start, static_cast<qsizetype>(ovector[1]));
        return Call::Found;
    }
    if (status == PCRE2_ERROR_CALLOUT)
        return Call::OutOfTime;
    return isLimit(status) ? Call::Limit : Call::NotFound;
}

PatternMatcher::Result PatternMatcher::findForward(QByteArrayView subject, qsizetype &from,
                                                   qsizetype lastStart, Match &match, Pace &pace)
{
    lastStart = std::min(lastStart, subject.size());
    while (from <= lastStart) {
        const qsizetype windowLast = std::min(lastStart, from + pace.window - 1);
        // A regular expression's call is timed by its own watch, which reads no clock when the
        // call is quick, as nearly every call is that finds the next of many matches.
        QElapsedTimer clock;
        if (m_kind == Kind::Literal)
            clock.start();
        const Call call = matchOnce(subject, from, windowLast, match);
        const qint64 spentNs =
            m_kind == Kind::Literal ? clock.nsecsElapsed() : m_engine->watch.spentNs();
        adaptWindow(pace, spentNs);
        pace.markStep(spentNs < kQuickStepNs);
        switch (call) {
        case Call::Found:
            return Result::Found;
        case Call::Limit:
            return Result::TooComplex;
        case Call::OutOfTime: {
            // One start position alone outlasting a call is beyond use; otherwise the search
            // goes on from the position the call had reached, in smaller windows.
            const auto reached = qsizetype(m_engine->watch.startWhenStopped);
            if (reached <= from)
                return Result::TooComplex;
            from = reached;
            break;
        }
        case Call::NotFound:
            if (windowLast >= lastStart)
                return Result::NotFound;
            from = characterBoundary(subject, windowLast + 1);
            break;
        }
        if (pace.due())
            return Result::Paused;
    }
    return Result::NotFound;
}

PatternMatcher::Result PatternMatcher::findBackward(QByteArrayView subject, qsizetype low,
                                                    qsizetype &high, qsizetype endLimit,
                                                    Match &match, Pace &pace)
{
    high = std::min(high, subject.size());
    while (high > low) {
        const qsizetype windowStart = characterStart(subject, std::max(low, high - pace.window));
        QElapsedTimer clock;
        clock.start();
        // Every match starting in the window, overlapping ones too, so the last start is found.
        Match best;
        Match found;
        Call call = Call::NotFound;
        for (qsizetype at = windowStart; at < high;) {
            call = matchOnce(subject, at, high - 1, found);
            if (call != Call::Found)
                break;
            if (found.end <= endLimit)
                best = found;
            at = nextCharacter(subject, found.start);
        }
        adaptWindow(pace, clock.nsecsElapsed());
        pace.markStep(false);
        if (call == Call::Limit)
            return Result::TooComplex;
        if (call == Call::OutOfTime) {
            // Backwards the window is searched whole again, and a window of one start
            // position that outlasts a call is beyond use.
            if (high - windowStart <= 1 || nextCharacter(subject, windowStart) >= high)
                return Result::TooComplex;
        } else if (best.start >= 0) {
            match = best;
            return Result::Found;
        } else {
            high = windowStart;
        }
        if (pace.due() && high > low)
            return Result::Paused;
    }
    return Result::NotFound;
}

PatternMatcher::Result PatternMatcher::matchesExactly(QByteArrayView subject, qsizetype start,
                                                      qsizetype end)
{
    Match match;
    switch (matchOnce(subject, start, start, match)) {
    case Call::Found:
        return match.start == start && match.end == end ? Result::Found : Result::NotFound;
    case Call::NotFound:
        return Result::NotFound;
    case Call::Limit:
    case Call::OutOfTime:
        break;
    }
    return Result::TooComplex;
}

void PatternMatcher::appendSubstitute(QByteArray &into, QByteArrayView subject,
                                      QByteArrayView replacement) const
{
    if (m_kind == Kind::Literal || !isValid()) {
        into.append(replacement);
        return;
    }
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_engine->matchData);
    const uint32_t groups = pcre2_get_ovector_count(m_engine->matchData);
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '\\' || i + 1 == replacement.size()) {
            into.append(c);
            continue;
        }
        const char next = replacement[++i];
        if (next >= '0' && next <= '9') {
            const auto group = static_cast<uint32_t>(next - '0');
            if (group < groups && ovector[2 * group] != PCRE2_UNSET &&
                ovector[2 * group + 1] >= ovector[2 * group])
                into.append(subject.sliced(
                    static_cast<qsizetype>(ovector[2 * group]),
                    static_cast<qsizetype>(ovector[2 * group + 1] - ovector[2 * group])));
            continue;
        }
        static constexpr std::pair<char, char> kEscapes[] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},
                                                             {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                                             {'v', '\v'}, {'\\', '\\'}};
        const auto *escape =
            std::find_if(std::begin(kEscapes), std::end(kEscapes),
                         [next](const auto &entry) { return entry.first == next; });
        if (escape != std::end(kEscapes)) {
            into.append(escape->second);
        } else {
            // An unknown escape stays as it was typed.
            into.append('\\');
            --i;
        }
    }
}
