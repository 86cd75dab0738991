/*
 * Lists a folder tree depth first for the folder search. listFolder builds a Walk whose run checks
 * the root; enter reads a folder's names, sorts them and hands each to visit. visit sends folders
 * back through enter and files through the NameFilter and the type and size checks to found;
 * anything skipped goes to leftOut with its reason. Three sets of device and inode pairs are
 * shared across the walk: ancestors (the folders now being walked) catch loops, seen folders catch
 * a folder reached twice through links, and seen files catch a file reached twice. The stop token
 * is asked before each entry.
 */
#include "sitesearch/FolderListing.h"

#include "sitesearch/SkipReasons.h"

#include <QFile>
#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace {

using FileId = std::pair<dev_t, ino_t>;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Files of /proc, /sys and their kind say they are regular and empty, and are not.
bool isPseudoFileSystem(const QByteArray &path)
{
#ifdef __linux__
    struct statfs info
    {
    };
    // When statfs fails, the folder counts as ordinary and its files go through the usual checks.
    if (statfs(path.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case TRACEFS_MAGIC:
        return true;
    default:
        return false;
    }
#else
    // On other systems no folder counts as pseudo.
    Q_UNUSED(path);
    return false;
#endif
}

// Holds references to the rules and callbacks, which must outlive run; listFolder keeps them alive
// by making the Walk a temporary. The filter is split into patterns once per walk.
class Walk
{
public:
    Walk(const ListingRules &rules, std::stop_token stop,
         const std::function<void(ListedFile)> &found,
         const std::function<void(LeftOutFile)> &leftOut)
        : m_rules(rules), m_filter(rules.filter), m_stop(std::move(stop)), m_found(found),
          m_leftOut(leftOut)
    {
    }

    QString run()
    {
        const QByteArray root = QFile::encodeName(m_rules.folder);
        struct stat info
        {
        };
        // stat follows links, so a root that is a link to a folder is accepted.
        if (stat(root.constData(), &info) != 0)
            return systemReason(errno);
        if (!S_ISDIR(info.st_mode))
            return systemReason(ENOTDIR);
        // Opened once, only so that an unreadable root fails the whole listing instead of showing
        // up as a left-out entry with an empty path.
        DIR *probe = opendir(root.constData());
        if (!probe)
            return systemReason(errno);
        closedir(probe);
        // The root's relative path is empty, so its entries' relative paths are their bare names.
        enter(root, QString(), {info.st_dev, info.st_ino});
        return {};
    }

private:
    void leaveOut(const QString &relative, const QString &reason) { m_leftOut({relative, reason}); }

    void enter(const QByteArray &path, const QString &relative, FileId id)
    {
        // Recorded as seen before opening, so an unreadable folder reached again through a link is
        // reported as seen rather than tried again. Every exit erases the ancestor entry, so
        // m_ancestors holds only the folders still being walked.
        m_seenFolders.insert(id);
        m_ancestors.insert(id);
        DIR *folder = opendir(path.constData());
        if (!folder) {
            leaveOut(relative, text(SkipReasons::kUnreadableFolder).arg(systemReason(errno)));
            m_ancestors.erase(id);
            return;
        }
        // Decided once per folder and passed to each of its entries.
        const bool pseudo = isPseudoFileSystem(path);
        std::vector<std::pair<QByteArray, QString>> subfolders;
        std::vector<QByteArray> names;
        // All names are read and the folder closed before any entry is visited, so the recursion
        // holds one open folder at a time.
        while (dirent *entry = readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(folder);
        // A stable order: the same folder lists the same way every time.
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : names) {
            // Each nested enter returns at its next entry, so a stop unwinds the whole walk.
            if (m_stop.stop_requested())
                break;
            visit(path + '/' + name, relative, name, pseudo);
        }
        m_ancestors.erase(id);
    }

    void visit(const QByteArray &path, const QString &parent, const QByteArray &name, bool pseudo)
    {
        const QString decodedName = QFile::decodeName(name);
        const QString relative =
            parent.isEmpty() ? decodedName : parent + QLatin1Char('/') + decodedName;
        struct stat own
        {
        };
        // lstat first, to tell a link apart from what it leads to.
        if (lstat(path.constData(), &own) != 0) {
            leaveOut(relative, text(SkipReasons::kUnreadable).arg(systemReason(errno)));
            return;
        }
        const bool link = S_ISLNK(own.st_mode);
        struct stat info = own;
        // For a link, info then describes the target while own keeps the link itself.
        if (link && stat(path.constData(), &info) != 0) {
            const int error = errno;
            // A link to a folder that holds it shows as ELOOP only when the chain itself loops.
            leaveOut(relative, error == ELOOP
                                   ? text(SkipReasons::kLinkLoop)
                                   : text(SkipReasons::kBrokenLink).arg(systemReason(error)));
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            // With subfolders off, folders are passed over silently rather than reported.
            if (!m_rules.subfolders)
                return;
            // The hidden test is made on the entry's own name: a link named ".x" is skipped, while
            // a visible link to a hidden folder is entered.
            if (name.startsWith('.')) {
                leaveOut(relative, text(SkipReasons::kHiddenFolder));
                return;
            }
            const FileId id{info.st_dev, info.st_ino};
            // A folder that is one of the folders now being walked means a link leads back up the
            // chain; a seen folder that is not one of them is a second way to a folder already
            // listed.
            if (m_ancestors.contains(id)) {
                leaveOut(relative, text(SkipReasons::kLinkLoop));
                return;
            }
            if (m_seenFolders.contains(id)) {
                leaveOut(relative, text(SkipReasons::kLinkSeen));
                return;
            }
            enter(path, relative, id);
            return;
        }
        // The filter comes before the type and size checks, so a pipe or an oversized file whose
        // name does not fit is ignored without a reason.
        if (!m_filter.matches(decodedName))
            return;
        if (!S_ISREG(info.st_mode) || pseudo) {
            leaveOut(relative, text(SkipReasons::kNotRegular));
            return;
        }
        if (info.st_size > kMaxSearchedFileSize) {
            leaveOut(relative, text(SkipReasons::kTooLarge));
            return;
        }
        // insert fails when the pair is already there, as with a hard link or a link to a listed
        // file; the first name in walk order is kept.
        if (!m_seenFiles.insert({info.st_dev, info.st_ino}).second) {
            leaveOut(relative, text(SkipReasons::kSameFile));
            return;
        }
        m_found({QFile::decodeName(path), relative});
    }

    const ListingRules &m_rules;
    NameFilter m_filter;
    std::stop_token m_stop;
    const std::function<void(ListedFile)> &m_found;
    const std::function<void(LeftOutFile)> &m_leftOut;
    std::set<FileId> m_ancestors;
    std::set<FileId> m_seenFolders;
    std::set<FileId> m_seenFiles;
};

} // namespace

// Splits on whitespace, semicolons and commas and drops empty parts: "*.htm; *.html" gives two
// patterns, and an all-blank filter gives none, which matches every name.
NameFilter::NameFilter(const QString &filter)
    : m_patterns(filter.split(QRegularExpression(QStringLiteral("[\\s;,]+")), Qt::SkipEmptyParts))
{
}

bool NameFilter::matches(const QString &name) const
{
    if (m_patterns.isEmpty())
        return true;
    for (const QString &pattern : m_patterns) {
        // The common "*.ext" pattern needs no expression.
        if (pattern.startsWith(QLatin1String("*.")) &&
            !pattern.mid(1).contains(QRegularExpression(QStringLiteral("[*?\\[]")))) {
            if (name.endsWith(QStringView(pattern).mid(1), Qt::CaseInsensitive))
                return true;
            continue;
        }
        // The wildcard expression is anchored, so the pattern must match the whole name; it is
        // built anew for each pattern and name.
        const QRegularExpression expression(
            QRegularExpression::wildcardToRegularExpression(pattern),
            QRegularExpression::CaseInsensitiveOption);
        if (expression.match(name).hasMatch())
            return true;
    }
    return false;
}

QString listFolder(const ListingRules &rules, std::stop_token stop,
                   const std::function<void(ListedFile)> &found,
                   const std::function<void(LeftOutFile)> &leftOut)
{
    return Walk(rules, std::move(stop), found, leftOut).run();
}
