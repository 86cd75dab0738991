#pragma once

#include <QString>

// A web page of about `gbkBytes` bytes as GB18030 writes it, the kind users edit: ASCII
// markup mixed with Chinese text, CR LF line ends, a table that repeats down the page.
QString generatedPage(qsizetype gbkBytes);

// The same kind of page minified onto one line: no line breaks at all, as pages served by
// today's sites often are.
QString generatedOneLinePage(qsizetype gbkBytes);
