#pragma once

#include <stop_token>

// A gate the loading and saving workers pass as they start. In the program it stays open and
// passing it costs one atomic load. A test closes it to hold a worker before it has read or
// written anything, for as long as the test needs: what the window does while a file is opened
// or saved can then be tried at any moment, however fast the machine is.
namespace WorkerGate {

// Called by a worker: returns at once while the gate is open, else waits until it opens.
void pass();
// The same for a worker that may be told to stop while it waits: false when it was, and
// should end without doing its work.
bool pass(std::stop_token stop);

// Workers that reach the gate from now on wait there.
void close();
// Lets every waiting worker go on, and those that come later pass.
void open();

} // namespace WorkerGate
