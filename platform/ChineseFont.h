#pragma once

class QWidget;

// Whether any installed font draws Simplified Chinese: without one, every caption of the
// interface draws as empty boxes.
bool chineseFontInstalled();

// Says, over parent, which package gives the interface its Chinese font when none is installed;
// in English as well, since the Chinese text then draws as boxes too. Returns whether it spoke.
bool warnWhenNoChineseFont(QWidget *parent);
