#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace TestSupport {

constexpr uid_t kNobody = 65534;

// While it lives the program runs as the user "nobody", so permission bits count as they do
// for the people who use the editor: root reads and writes whatever it likes. Root stays the
// saved user and takes over again at the end. Changes nothing for an ordinary user.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (geteuid() != 0 || setresgid(kNobody, kNobody, 0) != 0)
            return;
        m_switched = setresuid(kNobody, kNobody, 0) == 0;
        if (!m_switched)
            setresgid(0, 0, 0);
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            setresuid(0, 0, 0);
            setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    bool permissionsCount() const { return m_switched || geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace TestSupport
