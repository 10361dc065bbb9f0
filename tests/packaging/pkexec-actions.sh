#!/bin/sh
# The installed route tool run by a desktop user through the real pkexec and
# polkitd: each change is authorised under the polkit action meant for it,
# whatever order polkitd lists its actions in. pkexec takes the first action
# that names the program it runs, and that order changes with the number of
# actions on the machine, so the run is repeated with the list padded as a
# desktop has it.
#
# Runs inside a private network and mount namespace (netns-run.sh); the
# programs, the actions, the rules and the system bus are this namespace's
# own. A rule answers for the administrator: yes to the kept action, yes to
# the default-route action only for a change with metric 77, no to anything
# else, and it writes down every action it is asked about.
set -eu
build=$1
skip() {
    echo "skipped: $*"
    exit 0
}
[ -z "${TRELLITH_NETNS_SKIP:-}" ] && [ "$(id -u)" = 0 ] || skip "${TRELLITH_NETNS_SKIP:-not root}"
# Never this machine's own routes and mounts: only the test namespace's
# table, and mounts in a namespace of the test's own.
[ -n "${TRELLITH_NETNS:-}" ] || skip "not inside the private test namespace (run it through netns-run.sh)"
[ "$(ip -4 route show default)" = "default via 192.0.2.254 dev veth0 " ] ||
    skip "not inside the private test namespace: the default route is not the test's"
if [ -z "${TRELLITH_PKEXEC_MOUNTS:-}" ]; then
    TRELLITH_PKEXEC_MOUNTS=1 exec unshare -m --propagation private sh "$0" "$@"
fi
pkexec=$(command -v pkexec) || skip "no pkexec (scripts/deps.sh installs it)"
[ -u "$pkexec" ] || skip "$pkexec is not set-user-ID"
polkitd=""
for candidate in /usr/lib/polkit-1/polkitd /usr/libexec/polkitd /usr/lib/policykit-1/polkitd; do
    [ -x "$candidate" ] && polkitd=$candidate && break
done
[ -n "$polkitd" ] || skip "no polkitd (scripts/deps.sh installs it)"
for program in dbus-daemon dbus-send setpriv xmllint; do
    command -v $program >/dev/null || skip "no $program (scripts/deps.sh installs it)"
done
[ -d /usr/share/polkit-1/actions ] && [ -d /etc/polkit-1 ] || skip "polkit's directories are missing"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Everything of the test's own on a file system that ends with it.
work=$(mktemp -d)
mount -t tmpfs -o mode=0755 tmpfs "$work"
bus="" authority=""
cleanup() {
    set +e
    for process in $authority $bus; do
        kill "$process" 2>/dev/null
        wait "$process" 2>/dev/null
    done
    umount -l "$work"
    rmdir "$work"
}
trap cleanup EXIT

DESTDIR=$work/stage cmake --install "$build" >/dev/null
policy=$(find "$work/stage" -path "*/polkit-1/actions/*.policy")
[ -f "$policy" ] || fail "no policy installed: $policy"
xpath() { xmllint --nonet --xpath "$1" "$policy" 2>/dev/null; }
kept=$(xpath 'string(//action[1]/@id)')
every=$kept.default-route
route=$(xpath "string(//action[@id='$kept']/annotate[@key='org.freedesktop.policykit.exec.path'])")
progdir=${route%/*}

# The installed programs where the policy names them, the system's own files
# beside them left as they are.
below=$progdir
while [ ! -d "$below" ]; do below=${below%/*}; done
mkdir "$work/upper" "$work/overlay-work"
mount -t overlay overlay -o "lowerdir=$below,upperdir=$work/upper,workdir=$work/overlay-work" "$below" ||
    skip "no overlay file system to place the programs at $progdir"
mkdir -p "$progdir"
cp -a "$work/stage$progdir/." "$progdir/"

# The actions: ours, and as many others as the round asks for.
mount -t tmpfs -o mode=0755 tmpfs /usr/share/polkit-1/actions
cp "$policy" /usr/share/polkit-1/actions/
[ ! -d /usr/share/polkit-1/rules.d ] || mount -t tmpfs -o mode=0755 tmpfs /usr/share/polkit-1/rules.d
mount -t tmpfs -o mode=0755 tmpfs /etc/polkit-1
mkdir -m 0755 /etc/polkit-1/rules.d
# polkitd may run as a user of its own; it writes what it is asked here.
mkdir -m 0777 "$work/asked"
: >"$work/asked/actions"
chmod 0666 "$work/asked/actions"
cat >/etc/polkit-1/rules.d/00-test.rules <<EOF
polkit.addRule(function(action, subject) {
    // Never a challenge: pkexec would look for an agent or a terminal.
    try {
        polkit.spawn(["/bin/sh", "-c", "echo \"\$0\" >>$work/asked/actions", action.id]);
    } catch (error) {
        return polkit.Result.NO;
    }
    if (action.id == "$kept")
        return polkit.Result.YES;
    if (action.id == "$every" && / METRIC 77\$/.test(action.lookup("command_line")))
        return polkit.Result.YES;
    return polkit.Result.NO;
});
EOF
chmod 0644 /etc/polkit-1/rules.d/00-test.rules

pad() { # count
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<!DOCTYPE policyconfig PUBLIC "-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN"'
        echo ' "http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd">'
        echo '<policyconfig>'
        i=0
        while [ $i -lt "$1" ]; do
            echo "<action id=\"org.example.padding$i.change\"><description>Pad</description><message>Pad</message>"
            echo "<defaults><allow_any>no</allow_any><allow_inactive>no</allow_inactive>"
            echo "<allow_active>auth_admin_keep</allow_active></defaults>"
            echo "<annotate key=\"org.freedesktop.policykit.exec.path\">/usr/bin/padding$i</annotate></action>"
            i=$((i + 1))
        done
        echo '</policyconfig>'
    } >/usr/share/polkit-1/actions/org.example.padding.policy
}

# A system bus of this namespace's own, where pkexec looks for it.
if [ -d /run/dbus ]; then
    mount -t tmpfs -o mode=0755 tmpfs /run/dbus
else
    mount -t tmpfs -o mode=0755 tmpfs /run
    mkdir -m 0755 /run/dbus
fi
cat >"$work/bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2>"$work/bus.log" &
bus=$!
for _ in $(seq 100); do
    [ -S /run/dbus/system_bus_socket ] && break
    sleep 0.1
done
[ -S /run/dbus/system_bus_socket ] || fail "the system bus did not start: $(cat "$work/bus.log")"

start_authority() {
    "$polkitd" --no-debug 2>"$work/polkitd.log" &
    authority=$!
    for _ in $(seq 100); do
        dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.PolicyKit1 2>/dev/null | grep -q "boolean true" &&
            return 0
        sleep 0.1
    done
    fail "polkitd did not start: $(cat "$work/polkitd.log")"
}
stop_authority() {
    kill "$authority"
    wait "$authority" 2>/dev/null || true
    authority=""
}

# Runs a command as a desktop user without the right to change routes, with
# no terminal for pkexec to ask a password on. Sets $status, $said, $asked.
as_user() {
    truncate -s 0 "$work/asked/actions"
    status=0
    env -i PATH=/usr/bin:/bin setsid setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@" \
        </dev/null >"$work/out" 2>&1 || status=$?
    said=$(cat "$work/out")
    asked=$(sort -u "$work/asked/actions" | tr '\n' ' ')
}
has() { # ip route show selectors
    shown=$(ip -4 route show "$@") || fail "ip route show $*"
    [ -n "$shown" ]
}
default_route="default via 192.0.2.254 dev veth0"
check() { # what, want status, want actions
    [ "$status" = "$2" ] || fail "$round: $1 ended with $status, wants $2: $said"
    [ "$asked" = "$3 " ] || fail "$round: $1 was authorised under '$asked', wants '$3': $said"
    [ "$(ip -4 route show default)" = "$default_route " ] || fail "$round: $1 left default '$(ip -4 route show default)'"
}

for count in 0 93 150 400; do
    round="with $count other actions"
    pad $count
    start_authority

    # The kept action still serves the other routes.
    as_user "$route" ADD 198.51.100.0/24 192.0.2.254
    check "adding a /24" 0 "$kept"
    has exact 198.51.100.0/24 || fail "$round: the /24 was not added"
    ip route del 198.51.100.0/24

    # Refused by the action that asks every time, so never under the kept one.
    as_user "$route" DELETE 0.0.0.0/0
    check "removing the default route" 5 "$every"
    as_user "$route" ADD 0.0.0.0/0 0.0.0.0 TYPE unreachable METRIC 1
    check "adding an unreachable default route" 5 "$every"
    ! has type unreachable exact 0.0.0.0/0 || fail "$round: the unreachable default route was added"
    as_user "$route" ADD 128.0.0.0/1 0.0.0.0 TYPE blackhole
    check "adding a blackhole /1" 5 "$every"
    ! has exact 128.0.0.0/1 || fail "$round: the /1 was added"
    as_user "$route" ADD ::/0 :: TYPE unreachable METRIC 1
    check "adding an unreachable IPv6 default route" 5 "$every"
    [ -z "$(ip -6 route show type unreachable exact ::/0)" ] || fail "$round: the IPv6 default route was added"

    # The password given for that action: the change is made.
    as_user "$route" ADD 0.0.0.0/1 0.0.0.0 TYPE blackhole METRIC 77
    check "adding an authorised /1" 0 "$every"
    has type blackhole exact 0.0.0.0/1 || fail "$round: the authorised /1 was not added"
    ip route del blackhole 0.0.0.0/1 metric 77

    # pkexec run by hand on the tool's first name gets the kept action, and
    # the tool itself refuses the change under it.
    as_user "$pkexec" "$route" DELETE 0.0.0.0/0
    check "pkexec route DELETE 0.0.0.0/0" 1 "$kept"
    as_user "$pkexec" "$route" --default-route DELETE 0.0.0.0/0
    check "pkexec route --default-route DELETE 0.0.0.0/0" 2 "$kept"

    stop_authority
    echo "$round: each change under its own action"
done
