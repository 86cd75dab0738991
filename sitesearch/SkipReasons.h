#pragma once

// Why a file of the folder was left out of a search, a replacement or its undo, as the user
// reads it under "跳过的文件".
namespace SkipReasons {

inline constexpr const char *kBinary = "二进制文件";
inline constexpr const char *kNotRegular = "不是普通文件（管道、设备、套接字或系统信息文件）";
inline constexpr const char *kLinkLoop = "链接形成循环";
inline constexpr const char *kLinkSeen = "链接指向的文件夹已搜索过";
inline constexpr const char *kSameFile = "与已列出的文件是同一个文件";
inline constexpr const char *kBrokenLink = "链接指向的位置无法读取：%1";
inline constexpr const char *kUnreadable = "无法读取：%1";
inline constexpr const char *kUnreadableFolder = "无法读取文件夹：%1";
inline constexpr const char *kTooLarge = "大于 256 MB";
inline constexpr const char *kHiddenFolder = "隐藏的文件夹";
inline constexpr const char *kTooComplex = "正则表达式过于复杂，已停止查找此文件";
inline constexpr const char *kOutOfMemory = "内存不足";
inline constexpr const char *kChangedSinceSearch = "搜索后已被修改，未替换";
inline constexpr const char *kNotByteExact = "匹配处无法逐字节对应，未替换";
inline constexpr const char *kWriteFailed = "无法写入：%1";
inline constexpr const char *kChangedSinceReplace = "替换后已被修改，未恢复";
inline constexpr const char *kGone = "文件已不存在";

} // namespace SkipReasons
