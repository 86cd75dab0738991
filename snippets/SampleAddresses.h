#pragma once

// Placeholder values that inserted texts carry for the user to replace with their own.
// example.com is reserved for examples (RFC 2606), so an unedited page never points at
// somebody's real site or mailbox.

// "加入收藏夹": the page to bookmark and its bookmark title. The title has no blank: the
// favourite link's only blank is the one after "<a".
inline constexpr char kBookmarkAddress[] = "http://www.example.com/";
inline constexpr char kBookmarkTitle[] = "示例网站";

// "设为首页": the address offered as the browser's home page.
inline constexpr char kHomePageAddress[] = "http://www.example.com/";

// The mail link of the "html" reference list shows this address twice.
inline constexpr char kSampleEmailAddress[] = "webmaster@example.com";
