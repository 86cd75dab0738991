/*
 * Builds FileResult values for failures that carry extra detail, and turns any result into the
 * message the user sees. tooLarge and inFolder fill the size, limit or folder fields that message
 * later formats into its text. writtenInPlace marks a failed result so that message wraps whatever
 * it would say in the in-place notice. message chooses text by status and, for memory and
 * unexpected failures, by whether the work was opening or saving.
 */
#include "editor/FileResult.h"

namespace {
constexpr const char *kNotRegularFile =
    "这不是普通文件（而是设备、管道或套接字），不能作为文档打开。";
constexpr const char *kTooLarge = "文件有 %1 MB，超过了可以打开的上限 %2 MB。";
constexpr const char *kFileCutShort = "文件在读取时被其他程序截短了，没有打开。";
constexpr const char *kFolderRefusesNewFile = "文件夹“%1”不允许新建文件（%2）。";
constexpr const char *kNeitherWritable = "文件本身和它所在的文件夹“%1”都不允许写入（%2）。";
constexpr const char *kCutInPlace =
    "%1\n文件夹不允许写入，文件是直接改写的，磁盘上的网页可能已不完整。";
constexpr const char *kOutOfMemoryOpening = "内存不足，无法容纳这个文件的内容。";
constexpr const char *kOutOfMemorySaving = "内存不足，无法完成保存。";
constexpr const char *kUnexpectedOpening = "读取时出现了意外的错误。";
constexpr const char *kUnexpectedSaving = "保存时出现了意外的错误。";

constexpr qint64 kMegabyte = 1024 * 1024;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

FileResult FileResult::tooLarge(qint64 size, qint64 limit)
{
    FileResult result(FileStatus::TooLarge);
    result.m_size = size;
    result.m_limit = limit;
    return result;
}

FileResult FileResult::inFolder(FileStatus status, const QString &folder, QString reason)
{
    FileResult result(status, std::move(reason));
    result.m_folder = folder;
    return result;
}

FileResult FileResult::writtenInPlace() const
{
    FileResult result = *this;
    // Only a failure is marked: an Ok copy stays unmarked, so a write that succeeded in place adds
    // no warning.
    result.m_inPlace = !ok();
    return result;
}

QString FileResult::message(FileWork work) const
{
    const bool opening = work == FileWork::Opening;
    QString said;
    switch (m_status) {
    case FileStatus::Ok:
    case FileStatus::Cancelled:
        // These return before the in-place wrap at the end, so a cancelled result says nothing
        // even when it is marked in place.
        return {};
    case FileStatus::NotFound:
    case FileStatus::NoPermission:
    case FileStatus::ReadError:
    case FileStatus::Binary:
    case FileStatus::WriteError:
        // For these statuses the system's or decoder's reason is the whole message.
        said = m_detail;
        break;
    case FileStatus::NotAFile:
        said = text(kNotRegularFile);
        break;
    case FileStatus::TooLarge:
        // The size rounds up and the limit rounds down to whole megabytes. For example, a size of
        // 20 MB plus one byte shows 21 against a limit of 20, so a file just over the limit never
        // reads as equal to it.
        said = text(kTooLarge).arg((m_size + kMegabyte - 1) / kMegabyte).arg(m_limit / kMegabyte);
        break;
    case FileStatus::CutShort:
        said = text(kFileCutShort);
        break;
    case FileStatus::FolderRefusesNewFile:
        said = text(kFolderRefusesNewFile).arg(m_folder, m_detail);
        break;
    case FileStatus::NeitherWritable:
        said = text(kNeitherWritable).arg(m_folder, m_detail);
        break;
    case FileStatus::OutOfMemory:
        said = text(opening ? kOutOfMemoryOpening : kOutOfMemorySaving);
        break;
    case FileStatus::Unexpected:
        said = text(opening ? kUnexpectedOpening : kUnexpectedSaving);
        break;
    }
    // The in-place notice wraps the message chosen above, whichever status it came from.
    return m_inPlace ? text(kCutInPlace).arg(said) : said;
}
