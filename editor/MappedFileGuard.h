#pragma once

#include <QByteArrayView>

#include <functional>

// Runs work, which reads the bytes of a mapped file. Another program that cuts the file short
// meanwhile makes those reads fault; the fault then ends work where it stands and this returns
// false, where it would otherwise end the program. Work is left mid-way, its own locals not
// destroyed: it must keep what matters in objects that outlive it, and take no locks.
bool readMappedFile(QByteArrayView mapped, const std::function<void()> &work);
