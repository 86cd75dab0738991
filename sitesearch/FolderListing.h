#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>

// Files bigger than this are left out of a folder search: no page comes near it.
constexpr qint64 kMaxSearchedFileSize = qint64(256) << 20;

// What to list: the folder, the name patterns ("*.htm *.html"; empty lists every file) and
// whether subfolders are entered.
struct ListingRules
{
    QString folder;
    QString filter;
    bool subfolders = true;
};

struct ListedFile
{
    QString path;
    QString relative; // to the folder searched, with "/" between names
};

struct LeftOutFile
{
    QString relative;
    QString reason;
};

// Walks the folder tree and hands over each regular file whose name fits the filter, in
// order, and each thing it leaves out with the reason: hidden folders, what is not a regular
// file (pipes, devices, sockets, the system's pseudo files), links that loop or lead nowhere,
// folders that cannot be read, files over kMaxSearchedFileSize. A link to a folder is followed
// once; a file reached twice (links, hard links) is listed once. Ends early when stop is asked.
// Returns an empty text, or why the folder itself cannot be listed.
QString listFolder(const ListingRules &rules, std::stop_token stop,
                   const std::function<void(ListedFile)> &found,
                   const std::function<void(LeftOutFile)> &leftOut);

// The filter's patterns as one matcher of file names, without regard to case.
class NameFilter
{
public:
    explicit NameFilter(const QString &filter);
    bool matches(const QString &name) const;

private:
    QStringList m_patterns;
};
