#pragma once

// The encodings the user can convert a document to.
enum class EncodingChoice { Gbk, Utf8, Utf8WithMark };
