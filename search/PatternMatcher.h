#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>

#include <memory>

// A search pattern run over the editor's UTF-8 bytes with PCRE2: it matches whole characters
// (a class such as [中文] never matches 丰, whose first bytes are 中's), folds case beyond
// ASCII, steps over bytes that form no character, and no run of it can overflow the stack or
// go on without end: each call into the engine is bounded by a match limit, by a clock, and by
// a window of start positions that grows while calls are quick and shrinks when they are slow.
class PatternMatcher
{
public:
    enum class Kind { Literal, RegularExpression };

    PatternMatcher(const QString &pattern, Kind kind, bool caseless);
    ~PatternMatcher();
    PatternMatcher(const PatternMatcher &) = delete;
    PatternMatcher &operator=(const PatternMatcher &) = delete;

    // False when the pattern is malformed; nothing is ever found then.
    bool isValid() const;

    struct Match
    {
        qsizetype start = -1;
        qsizetype end = -1;
    };

    enum class Result {
        Found,
        NotFound,
        // The engine gave up on a start position: the pattern backtracks beyond any use.
        TooComplex,
        // The pace's pause came after some start positions were tried: call again with the
        // position it left.
        Paused,
    };

    // How long one search may run before it pauses; the matcher's window of start positions
    // is kept here so a resumed search goes on at the size it had reached.
    struct Pace
    {
        explicit Pace(qint64 pauseAfterMs);
        // Whether the pause is due. After quick steps the clock is read only every few steps:
        // on a virtual machine reading it costs more than finding a match in dense text.
        bool due();
        void restart();
        // Tells whether the step just taken was quick (a few dozen microseconds at most).
        void markStep(bool quick) { lastStepQuick = quick; }

        QElapsedTimer clock;
        qint64 pauseAfterMs;
        qsizetype window;
        bool lastStepQuick = false;
        int quickSteps = 0;
    };

    // The first match that starts in [from, lastStart]. subject is the whole text, so that
    // anchors, lookbehind and \b see the characters around the range. On Paused, from has
    // moved past the start positions already tried.
    Result findForward(QByteArrayView subject, qsizetype &from, qsizetype lastStart, Match &match,
                       Pace &pace);
    // The match with the greatest start in [low, high) that ends by endLimit. On Paused, high
    // has moved down past the start positions already tried.
    Result findBackward(QByteArrayView subject, qsizetype low, qsizetype &high, qsizetype endLimit,
                        Match &match, Pace &pace);
    // Whether a match starts exactly at start and ends exactly at end.
    Result matchesExactly(QByteArrayView subject, qsizetype start, qsizetype end);

    // Appends the replacement text for the last match found to into: in a regular expression's
    // replacement \0 … \9 stand for its groups and \a \b \f \n \r \t \v \\ for those
    // characters; a literal pattern's replacement is taken as it is.
    void appendSubstitute(QByteArray &into, QByteArrayView subject,
                          QByteArrayView replacement) const;

private:
    enum class Call { Found, NotFound, Limit, OutOfTime };
    // One call into the engine: the first match starting in [from, lastStart].
    Call matchOnce(QByteArrayView subject, qsizetype from, qsizetype lastStart, Match &match);

    struct Engine;
    std::unique_ptr<Engine> m_engine;
    Kind m_kind;
};
