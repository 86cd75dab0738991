#pragma once

// The four pages of the reference panel, as the Tools menu names them.
enum class ReferencePage { Vb, Html, Ihtml, Asp };
