#pragma once

#include <QString>

// A web page of about `gbkBytes` bytes as GB18030 writes it, the kind users edit: ASCII
// markup mixed with Chinese text, CR LF line ends, a table that repeats down the page.
QString generatedPage(qsizetype gbkBytes);

// The same kind of page minified onto one line: no line breaks at all, as pages served by
// today's sites often are.
QString generatedOneLinePage(qsizetype gbkBytes);

// Pages that are mostly one big block of about `bytes` bytes as GB18030 writes them, on lines
// of ordinary length: a script (or one commented out whole, as code set aside is), a style
// sheet, and the value of one attribute (base64 text of an image in a data: address, 76
// characters to the line).
QString generatedScriptPage(qsizetype bytes, bool commentedOut = false);
QString generatedStylePage(qsizetype bytes);
QString generatedAttributePage(qsizetype bytes);

// An image tag whose data: address holds about `bytes` bytes of base64 text on one line, the
// whole page one line.
QString generatedDataAddressPage(qsizetype bytes);
