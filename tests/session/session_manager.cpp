// A session manager of X11 session management (XSMP) for the logout test: it takes one client,
// asks it to save and end on "logout" read from its input, grants the interaction it asks for,
// and then, as a desktop does, tells it to die or that the shutdown was cancelled. What the
// client answers is printed, one line each:
//   SESSION_MANAGER=<address>   first, for the client's environment
//   registered | interact-request | interact-done <cancel> | save-yourself-done <success>
//   die | shutdown-cancelled | closed
// Usage: session_manager any|none   (the interaction style of the logout)

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// State shared by the libSM callbacks and the poll loop in main. `client` and `connection` are set
// when a client connects and are cleared again when it goes away. `cancelled` only ever turns
// true. `closed` lets the loop end.
struct Session
{
    // Passed to `SmsSaveYourself` on each "logout". main sets it from the command line before any
    // client can connect.
    int interactStyle = SmInteractStyleAny;
    // While this is null, a "logout" on input is ignored.
    SmsConn client = nullptr;
    // When set, its descriptor is added to the poll set on every pass. Clearing it takes the
    // descriptor out on the next pass.
    IceConn connection = nullptr;
    // Never reset. Once one interaction asks to cancel, every later save ends in
    // shutdown-cancelled.
    bool cancelled = false;
    bool closed = false;
};

// Global because `SmsInitialize` gets no manager data, so the callbacks have no other way to reach
// this state.
Session session;

// The flush sends each event as it happens, even when stdout is a pipe and so fully buffered.
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// No host needs to prove who it is: the socket is the test's own.
Bool anyHost(char *)
{
    return True;
}

// Installed in place of the ICE default, so a client that drops its connection shows up as
// `IceProcessMessagesIOError` in the main loop. There it is reported as "closed".
void ignoreIoError(IceConn) {}

// Ignores the previous ID the client offers and always registers it under a fresh ID, or under
// "test" if generation gives none. "registered" is printed whatever the reply status.
Status registerClient(SmsConn connection, SmPointer, char *)
{
    char *id = SmsGenerateClientID(connection);
    const Status status = SmsRegisterClientReply(connection, id ? id : const_cast<char *>("test"));
    std::free(id);
    say("registered");
    return status;
}

// Grants the interaction at once, whatever dialog type was asked for. "interact-request" is
// printed before the grant goes out.
void interactRequest(SmsConn connection, SmPointer, int)
{
    say("interact-request");
    SmsInteract(connection);
}

// Logical OR, so the flag is sticky. A cancel of 1 followed by a later 0 still leaves it true.
void interactDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    session.cancelled = session.cancelled || cancelShutdown;
    say(cancelShutdown ? "interact-done 1" : "interact-done 0");
}

// The verdict depends only on `cancelled`, not on `success`. A failed save ("save-yourself-done
// 0") still gets "die" unless a cancel was asked for.
void saveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    say(success ? "save-yourself-done 1" : "save-yourself-done 0");
    if (session.cancelled) {
        SmsShutdownCancelled(connection);
        say("shutdown-cancelled");
    } else {
        SmsDie(connection);
        say("die");
    }
}

// The client's reasons are freed unread.
void closeConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    // The ICE connection must be fetched before `SmsCleanUp`; after the cleanup the `SmsConn` is
    // no longer used.
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    // With negotiation off, the close takes effect at once instead of first asking the peer.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    // Clearing both pointers drops the descriptor from the next poll set. `closed` lets the loop
    // end once input is also closed.
    session.client = nullptr;
    session.connection = nullptr;
    session.closed = true;
    say("closed");
}

// Nothing is stored; the properties libSM handed over are only freed, each one and then the array.
void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

// Names are only freed, so there is never anything to delete.
void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

// Always answers with zero properties.
void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

// A save request started by the client is ignored.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Phase 2 is granted at once.
void phase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

// Takes the newly connected client as the one tracked client. The mask must name every callback
// filled in below. Returning 1 accepts the client.
Status newClient(SmsConn connection, SmPointer, unsigned long *mask, SmsCallbacks *callbacks,
                 char **)
{
    session.client = connection;
    session.connection = SmsGetIceConnection(connection);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly one argument, "any" or "none", is accepted; anything else exits with status 2.
    if (argc != 2 || (std::strcmp(argv[1], "any") != 0 && std::strcmp(argv[1], "none") != 0)) {
        std::fprintf(stderr, "usage: session_manager any|none\n");
        return 2;
    }
    session.interactStyle =
        std::strcmp(argv[1], "any") == 0 ? SmInteractStyleAny : SmInteractStyleNone;
    // Must be in place before the first connection is accepted.
    IceSetIOErrorHandler(ignoreIoError);
    char error[256] = {};
    // On failure libSM writes its message into `error`, which is at most `sizeof error` bytes.
    if (!SmsInitialize("tivelle-test", "1", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj *listeners = nullptr;
    // Listens on every ICE transport. `count` and `listeners` describe the sockets that the loop
    // below keeps watching.
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Host-based checks are also turned off per listener, so a client on any of them is accepted.
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    // Joins the addresses of all listeners into one list. It is printed first, so the parent can
    // put it into the client's environment before starting the client.
    char *address = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);
    std::free(address);

    // Holds bytes read but not yet ended by a newline, across reads.
    std::string input;
    bool inputOpen = true;
    // The loop keeps running until input has ended and the client is gone. If stdin closes while a
    // client is still connected, the client is served until it closes.
    while (inputOpen || !session.closed) {
        // Rebuilt on every pass, because the client connection appears and disappears between
        // passes.
        std::vector<pollfd> watched;
        if (inputOpen)
            watched.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (session.connection)
            watched.push_back({IceConnectionNumber(session.connection), POLLIN, 0});
        // Blocks with no time-out. A failed poll, such as one interrupted by a signal, just starts
        // a new pass.
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        for (const pollfd &ready : watched) {
            // Hang-up and error also count as ready, so end of input is read as 0 bytes and a dead
            // connection reaches `IceProcessMessages`.
            if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (ready.fd == STDIN_FILENO) {
                char buffer[256];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                // End of input (or a read error). If no client is tracked, nothing is left to wait
                // for, so the loop is told to end.
                if (got <= 0) {
                    inputOpen = false;
                    if (!session.client)
                        session.closed = true;
                    continue;
                }
                input.append(buffer, static_cast<std::size_t>(got));
                // Handles only complete lines and keeps the tail. Reads of "logo" and then "ut\nx"
                // give one "logout", and "x" stays buffered.
                for (std::size_t end = input.find('\n'); end != std::string::npos;
                     end = input.find('\n')) {
                    const std::string command = input.substr(0, end);
                    input.erase(0, end + 1);
                    // Saves both local and global state, with shutdown True and fast False, in the
                    // style chosen on the command line. Without a client the line is dropped.
                    if (command == "logout" && session.client)
                        SmsSaveYourself(session.client, SmSaveBoth, True, session.interactStyle,
                                        False);
                }
            } else if (session.connection && ready.fd == IceConnectionNumber(session.connection)) {
                // Runs the callbacks above for whatever arrived. On an I/O error it does the same
                // teardown as `closeConnection`, but only cleans up the `SmsConn` if one is still
                // tracked.
                if (IceProcessMessages(session.connection, nullptr, nullptr) ==
                    IceProcessMessagesIOError) {
                    if (session.client)
                        SmsCleanUp(session.client);
                    IceSetShutdownNegotiation(session.connection, False);
                    IceCloseConnection(session.connection);
                    session.client = nullptr;
                    session.connection = nullptr;
                    session.closed = true;
                    say("closed");
                }
            } else {
                // Several listeners may be ready at once, so the descriptor is matched to its own
                // listener before accepting.
                for (int i = 0; i < count; ++i) {
                    if (ready.fd != IceGetListenConnectionNumber(listeners[i]))
                        continue;
                    IceAcceptStatus status;
                    IceConn accepted = IceAcceptConnection(listeners[i], &status);
                    // The accepted connection is kept only while none is tracked. `newClient`
                    // later records the same connection together with its `SmsConn`.
                    if (accepted && !session.connection)
                        session.connection = accepted;
                }
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
