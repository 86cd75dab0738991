#pragma once

#include <QByteArrayView>

#include <functional>

// Runs work, which reads the bytes of a mapped file. Another program that cuts the file short
// meanwhile makes reads past its new end fault, which would end the program: the pages from
// the first such read to the end of the mapping then read as zeros instead, work runs to its
// end as usual, and this returns false: what work made of the bytes is to be thrown away.
bool readMappedFile(QByteArrayView mapped, const std::function<void()> &work);
