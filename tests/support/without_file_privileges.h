// For tests of files a user may not read, write or give away: root reads
// and writes everything (CAP_DAC_OVERRIDE) and gives files to anyone
// (CAP_CHOWN), so while this object lives the process runs without the
// capabilities that bypass file permissions and ownership, as an ordinary
// user would. They stay in the permitted set and come back afterwards. For
// a user without them it changes nothing.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

class WithoutFilePrivileges {
  public:
    WithoutFilePrivileges() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        constexpr unsigned kBypass = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) |
                                     (1u << CAP_FOWNER) | (1u << CAP_CHOWN);
        lowered[0].effective &= ~kBypass;
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFilePrivileges() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFilePrivileges(const WithoutFilePrivileges&) = delete;
    WithoutFilePrivileges& operator=(const WithoutFilePrivileges&) = delete;

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

}  // namespace test_support
