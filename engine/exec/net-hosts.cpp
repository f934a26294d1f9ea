// Endpoint texts: the well-known service names, and host, port and
// identifier taken apart as socket names write them.
#include "engine/exec/net-hosts.h"

#include <cmath>
#include <cstring>

#include "engine/runtime/number-format.h"
#include "engine/runtime/system.h"

namespace {

// Takes endpoint texts of the form host:port|identifier apart and turns port texts into numbers.
// One splitter keeps all three parts as text, while the other parses the port and uses null for a
// part that is absent. That second one knows nothing of the bar, so its caller must cut the
// identifier off first. Port words go through a table searched from the top, with names compared
// exactly, case included. The splitters set their outputs only when the whole text has been taken
// apart.
struct ServiceRow {
  const char *name;
  uint16_t port;
};

// Searched in order, so of two rows with one name the first wins.
constexpr ServiceRow kKrServiceNames[] = {
    {"tcpmux", 1}, {"echo", 7}, {"discard", 9}, {"sink", 9}, {"null", 9}, {"systat", 11}, {"users", 11},
    {"daytime", 13}, {"netstat", 15}, {"qotd", 17}, {"quote", 17}, {"msp", 18}, {"chargen", 19}, {"ftp-data", 20},
    {"ftp", 21}, {"fsp", 21}, {"fspd", 21}, {"ssh", 22}, {"telnet", 23}, {"private", 24}, {"smtp", 25}, {"mail", 25},
    {"unassigned", 26}, {"timserver", 37}, {"time", 37}, {"rlp", 39}, {"nameserver", 42}, {"name", 42}, {"whois", 43},
    {"re-mail-ck", 50}, {"domain", 53}, {"mtp", 57}, {"bootps", 67}, {"bootpc", 68}, {"tftp", 69}, {"gopher", 70},
    {"rje", 77}, {"finger", 79}, {"http", 80}, {"www", 80}, {"link", 87}, {"ttylink", 87}, {"kerberos", 88},
    {"kerberos5", 88}, {"krb5", 88}, {"supdup", 95}, {"reserved", 100}, {"hostnames", 101}, {"hostname", 101},
    {"iso-tsap", 102}, {"tsap", 102}, {"csnet-ns", 105}, {"3com-tsmux", 106}, {"poppassd", 106}, {"rtelnet", 107},
    {"pop-2", 109}, {"postoffice", 109}, {"pop-3", 110}, {"portmapper", 111}, {"sunrpc", 111},
    {"authentication", 113}, {"auth", 113}, {"tap", 113}, {"sftp", 115}, {"uucp-path", 117}, {"nntp", 119},
    {"readnews", 119}, {"ntp", 123}, {"netbios-ns", 137}, {"netbios-dgm", 138}, {"netbios-ssn", 139}, {"imap", 143},
    {"imap2", 143}, {"snmp", 161}, {"snmp-trap", 162}, {"snmptrap", 162}, {"cmip-man", 163}, {"cmip-agent", 164},
    {"xdmcp", 177}, {"nextstep", 178}, {"bgp", 179}, {"prospero", 191}, {"irc", 194}, {"smux", 199}, {"at-rtmp", 201},
    {"at-nbp", 202}, {"at-echo", 204}, {"at-zis", 206}, {"qmtp", 209}, {"wais", 210}, {"z3950", 210}, {"ipx", 213},
    {"imap3", 220}, {"rpc2portmap", 369}, {"codaauth2", 370}, {"ulistserv", 372}, {"https", 443}, {"snpp", 444},
    {"saft", 487}, {"npmp-local", 610}, {"npmp-gui", 611}, {"hmmp-ind", 612}, {"exec", 512}, {"biff", 512},
    {"login", 513}, {"who", 513}, {"shell", 514}, {"syslog", 514}, {"printer", 515}, {"talk", 517}, {"ntalk", 518},
    {"route", 520}, {"router", 520}, {"routerd", 520}, {"timed", 525}, {"timeserver", 525}, {"tempo", 526},
    {"newdate", 526}, {"courier", 530}, {"rpc", 530}, {"conference", 531}, {"chat", 531}, {"netnews", 532},
    {"netwall", 533}, {"uucp", 540}, {"uucpd", 540}, {"afpovertcp", 548}, {"remotefs", 556}, {"klogin", 543},
    {"kshell", 544}, {"krcmd", 544}, {"kerberos-adm", 749}, {"webster", 765}, {"ingreslock", 1524},
    {"prospero-np", 1525}, {"datametrics", 1645}, {"sa-msg-port", 1646}, {"radius", 1812}, {"radacct", 1813},
    {"cvspserver", 2401}, {"venus", 2430}, {"venus-se", 2431}, {"codasrv", 2432}, {"codasrv-se", 2433},
    {"mysql", 3306}, {"rfe", 5002}, {"cfengine", 5308}, {"bbs", 7000}, {"kerberos4", 750}, {"kerberos_master", 751},
    {"passwd_server", 752}, {"krb_prop", 754}, {"krbupdate", 760}, {"kpasswd", 761}, {"kpop", 1109}, {"knetd", 2053},
    {"zephyr-srv", 2102}, {"zephyr-clt", 2103}, {"zephyr-hm", 2104}, {"eklogin", 2105}, {"supfilesrv", 871},
    {"supfiledbg", 1127}, {"rtmp", 1}, {"nbp", 2}, {"echo", 4}, {"zip", 6}, {"mailq", 174}, {"ssmtp", 465},
    {"gdomap", 538}, {"snews", 563}, {"ssl-ldap", 636}, {"omirr", 808}, {"rsync", 873}, {"simap", 993},
    {"spop3", 995}, {"socks", 1080}, {"rmtcfg", 1236}, {"xtel", 1313}, {"support", 1529}, {"cfinger", 2003},
    {"ninstall", 2150}, {"afbackup", 2988}, {"icp", 3130}, {"postgres", 5432}, {"fax", 4557}, {"hylafax", 4559},
    {"noclog", 5354}, {"hostmon", 5355}, {"ircd", 6667}, {"webcache", 8080}, {"tproxy", 8081}, {"mandelspawn", 9359},
    {"amanda", 10080}, {"kamanda", 10081}, {"amandaidx", 10082}, {"amidxtape", 10083}, {"isdnlog", 20011},
    {"vboxd", 20012}, {"binkp", 24554}, {"asp", 27374}, {"tfido", 60177}, {"fido", 60179}, {"linuxconf", 98},
    {"swat", 901},
};

// Turns a start and an end offset into a start and a length, so 5 and 7 give a length of 2. The
// end must not lie before the start, or the unsigned length wraps.
constexpr KrRange RangeOf(uint32_t start, uint32_t end) { return {start, end - start}; }

bool FindChar(__KrString *text, char16_t unit, uint32_t end, uint32_t &r_index) {
  // The range begins at zero, so the index found is also an offset into the whole text.
  return KrStringFirstIndexOfCharInRange(text, unit, RangeOf(0, end), kKrStringOptionCompareExact, r_index);
}

// The port text as a number from 0 to 65535, or a service name's port.
bool ParsePort(__KrString *text, __KrNumber *&r_port) {
  double number;
  // Text that is no number is tried as a service name: "http" becomes 80 through the table, while
  // "8080" goes on to the range check.
  if (!KrStringToNumber(text, number, false)) {
    char *name = nullptr;
    uint32_t length;
    if (!KrStringConvertToNative(text, name, length)) return false;
    uint16_t port;
    // An embedded zero would end the name early and match a shorter one.
    const bool found = std::strlen(name) == length && KrNetworkLookupService(name, port);
    // Freed before the outcome is tested, so both ways out release the buffer.
    KrMemoryDeallocate(name);
    if (!found) {
      KrSystemSetResult("not a valid port");
      return false;
    }
    if (!KrNumberCreateWithInteger(port, r_port)) {
      KrSystemSetResult("can't set port");
      return false;
    }
    return true;
  }
  // The range test is negated so that a NaN, which fails every comparison, is refused too. 0 and
  // 65535 pass, while 65536 and 80.5 do not. What passes also fits the integer cast below exactly.
  if (!(number >= 0 && number <= 65535) || std::floor(number) != number) {
    KrSystemSetResult("not a valid port");
    return false;
  }
  return KrNumberCreateWithInteger(static_cast<int32_t>(number), r_port);
}

}  // namespace

bool KrNetworkLookupService(const char *name, uint16_t &r_port) {
  // The name "echo" stands in the table with port 7 and again with port 4, and the lookup answers
  // 7. Moving rows can therefore change answers.
  for (const ServiceRow &row : kKrServiceNames) {
    if (std::strcmp(row.name, name) == 0) {
      r_port = row.port;
      return true;
    }
  }
  return false;
}

// For "host:80|a" the bar is at 7 and the length is 9, so the identifier is "a". The colon at 4
// then gives "host" from 0 to 4 and "80" from 5 to 7. A missing port or identifier comes back as
// an empty string, not as null.
bool KrNetworkSplitName(__KrString *text, __KrString *&r_host, __KrString *&r_port, __KrString *&r_identifier) {
  const uint32_t length = KrStringGetLength(text);
  // Without a bar this stays the whole length, which relies on a failed search leaving it alone.
  uint32_t end = length;
  KrAutoValue<__KrString> identifier;
  if (FindChar(text, '|', length, end)) {
    if (!KrStringCopySubstring(text, RangeOf(end + 1, length), identifier.out())) return false;
  } else {
    identifier.reset(KrValueRetain(kKrEmptyString));
  }
  uint32_t colon;
  KrAutoValue<__KrString> host, port;
  // Only the part before the bar is searched, so "host|a:b" has an empty port and keeps its colon
  // in the identifier.
  if (FindChar(text, ':', end, colon)) {
    if (!KrStringCopySubstring(text, RangeOf(0, colon), host.out()) ||
        !KrStringCopySubstring(text, RangeOf(colon + 1, end), port.out()))
      return false;
  } else {
    if (!KrStringCopySubstring(text, RangeOf(0, end), host.out())) return false;
    port.reset(KrValueRetain(kKrEmptyString));
  }
  // Handed over after the last step that can fail; until then the holders release whatever was
  // made.
  r_host = host.take();
  r_port = port.take();
  r_identifier = identifier.take();
  return true;
}

bool KrNetworkHostOfName(__KrString *text, __KrString *&r_host) {
  KrAutoValue<__KrString> host, port, identifier;
  // The port and identifier are made as well and released on return.
  if (!KrNetworkSplitName(text, host.out(), port.out(), identifier.out())) return false;
  r_host = host.take();
  return true;
}

bool KrNetworkSplitHostPort(__KrString *text, __KrString *&r_host, __KrNumber *&r_port) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t colon;
  KrAutoValue<__KrString> host;
  KrAutoValue<__KrNumber> port;
  if (!FindChar(text, ':', length, colon)) {
    // Without a colon the whole text is the host and the port stays null, which lets the caller
    // choose a default; the socket address resolver takes 80.
    host.reset(KrValueRetain(text));
  } else {
    KrAutoValue<__KrString> port_text;
    if (!KrStringCopySubstring(text, RangeOf(0, colon), host.out()) ||
        !KrStringCopySubstring(text, RangeOf(colon + 1, length), port_text.out())) {
      KrSystemSetResult("not a valid host:port string");
      return false;
    }
    // ParsePort has already set the result text that says what was wrong with the port.
    if (!ParsePort(port_text.get(), port.out())) return false;
  }
  // For ":80" the host comes back null with port 80, and KrNetworkResolveHostPort refuses a null
  // host. The empty string stays with its holder and is released there.
  r_host = KrStringIsEmpty(host.get()) ? nullptr : host.take();
  r_port = port.take();
  return true;
}
