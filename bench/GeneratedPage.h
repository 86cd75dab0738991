#pragma once

#include <QString>

// A web page of about `gbkBytes` bytes as GB18030 writes it, the kind users edit: ASCII
// markup mixed with Chinese text, CR LF line ends, a table that repeats down the page.
QString generatedPage(qsizetype gbkBytes);
