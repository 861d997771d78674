#!/bin/bash
# SPDX-License-Identifier: MIT
# Writes a static IPv4 set-up for systemd-networkd from one entry screen:
# host name, interface, address and prefix, gateway and name servers, each
# checked by its pattern.  The values come as NUL-ended name=value records
# (-o nul), read without eval.  NETWORK_DIR is where the .network file goes
# (default /etc/systemd/network); NETWORK_VALUES a file of start values.
here=$(dirname "$0")
dir=${NETWORK_DIR:-/etc/systemd/network}
out=$(mktemp) || exit
trap 'rm -f "$out"' EXIT
entry-form -o nul ${NETWORK_VALUES:+--values-from "$NETWORK_VALUES"} "$here/network.toml" >"$out" ||
  exit
declare -A v
while IFS= read -r -d '' pair; do v[${pair%%=*}]=${pair#*=}; done <"$out"

{
  printf '[Match]\nName=%s\n\n[Network]\n' "${v[interface]}"
  printf 'Address=%s/%s\nGateway=%s\nDNS=%s\n' "${v[address]}" "${v[prefix]}" "${v[gateway]}" "${v[dns1]}"
  if [ -n "${v[dns2]}" ]; then printf 'DNS=%s\n' "${v[dns2]}"; fi
} >"$dir/10-${v[interface]}.network" || exit
hostnamectl set-hostname "${v[hostname]}" || exit
echo "Network set up on ${v[interface]}."
