#pragma once

#include <QString>

#include <chrono>
#include <memory>

// What the expander is given: the caret's line up to the caret and the form the output takes.
struct AbbreviationRequest
{
    QString line;         // at most kAbbreviationReach characters before the caret
    bool lineCut = false; // the line begins before `line` does
    bool stylesheet = false;
    QString baseIndent; // the indentation of the caret's line
    QString newline = QStringLiteral("\n");
    QString charset = QStringLiteral("UTF-8");
};

struct AbbreviationResult
{
    enum class Status {
        Expanded,
        NotAbbreviation,
        TooLarge,
        TimedOut,
        Failed,
        InScript,      // the caret stands in a <script> block
        InServerCode,  // the caret stands in ASP code, <% %>
        MarkupInStyle, // a markup abbreviation where only CSS ones expand
    };
    Status status = Status::NotAbbreviation;
    qsizetype start = 0;  // where the abbreviation begins in the request's line
    QString text;         // the expansion, without field marks
    qsizetype caret = -1; // the first empty field in text; -1 when there is none
};

// Runs the vendored Emmet in a script engine made on first use, so start-up never pays for
// the engine. A script that throws, or runs past the time limit, is refused; the program
// goes on.
class AbbreviationEngine
{
public:
    static constexpr qsizetype kAbbreviationReach = 4096;
    static constexpr qsizetype kMaxOutputBytes = qsizetype(1) << 20;
    // Elements one expansion may make; more would outlast the time limit.
    static constexpr int kMaxElements = 30000;
    static constexpr std::chrono::milliseconds kTimeLimit{1000};
    // Loading runs only the vendored module, which ends; the limit is generous for slow machines.
    static constexpr std::chrono::milliseconds kLoadTimeLimit{10000};

    AbbreviationEngine();
    ~AbbreviationEngine();
    AbbreviationEngine(const AbbreviationEngine &) = delete;
    AbbreviationEngine &operator=(const AbbreviationEngine &) = delete;

    AbbreviationResult expand(const AbbreviationRequest &request);
    // True once the script engine has been made.
    bool isLoaded() const { return m_host != nullptr; }
    // How long an expansion may run; tests stop one before it starts with zero.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    struct Host;
    bool load();

    std::unique_ptr<Host> m_host;
    std::chrono::milliseconds m_timeLimit = kTimeLimit;
};
