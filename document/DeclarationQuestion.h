#pragma once

#include "text/TextEncoding.h"

#include <QByteArray>

class QWidget;

enum class DeclarationAnswer { Correct, Keep, Cancel };

enum class DeclarationMoment { Saving, Converting };

// Asks whether to correct the page's declared charset to the encoding it is written in. Before
// a save the user may also cancel the save; after a conversion the answer is correct or keep.
DeclarationAnswer askToCorrectDeclaration(QWidget *parent, const QByteArray &declared,
                                          FileEncoding encoding, const QByteArray &corrected,
                                          DeclarationMoment moment);
