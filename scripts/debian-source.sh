# Sourced by the scripts that build libraries for other platforms from Debian's source packages:
#
#   debian_source PACKAGE TOP DEST
#
# unpacks into DEST the source package of the installed PACKAGE (a binary package, such as
# libopenmpt-dev), at the installed version. apt-get works through a private configuration under
# TOP/apt (a deb-src entry and its lists), so the machine's apt sources stay as they are; TOP/apt.log
# keeps what apt said. Prints the version fetched on stdout.
debian_source() {
  local package=$1 top=$2 dest=$3 version source_package
  version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) ||
    { echo "debian_source: $package is not installed (scripts/install-deps)" >&2; return 1; }
  source_package=$(dpkg-query -W -f='${source:Package}' "$package")
  mkdir -p "$top/apt/sources.list.d" "$top/apt/lists/partial" "$top/apt/cache/archives/partial" "$top/download"
  # Debian's source index of this release, its updates and its security fixes: the installed
  # version is in one of them.
  local VERSION_CODENAME
  VERSION_CODENAME=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$top/apt/sources.list.d/debian-sources.list" <<SOURCES
deb-src [signed-by=$keyring] http://deb.debian.org/debian $VERSION_CODENAME main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $VERSION_CODENAME-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $VERSION_CODENAME-security main
SOURCES
  local apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o "Dir::Etc::SourceParts=$top/apt/sources.list.d"
    -o "Dir::State::Lists=$top/apt/lists"
    -o "Dir::Cache=$top/apt/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o APT::Sandbox::User="$(id -un)"
  )
  # One update serves every package fetched into the same TOP.
  if [ ! -e "$top/apt/updated" ]; then
    apt-get -qq "${apt_options[@]}" update >>"$top/apt.log" 2>&1 ||
      { cat "$top/apt.log" >&2; echo "debian_source: apt-get update failed" >&2; return 1; }
    touch "$top/apt/updated"
  fi
  # A security update's source may be missing from the mirror; then another revision of the same
  # upstream version serves, the newest there is, and the build says so.
  local fetched="" candidate
  for candidate in "$version" $(apt-cache "${apt_options[@]}" showsrc "$source_package" 2>/dev/null |
      awk '/^Version:/ {print $2}' | sort -r -V -u); do
    [ "${candidate%-*}" = "${version%-*}" ] || continue
    if (cd "$top/download" && apt-get -qq "${apt_options[@]}" source --download-only "$source_package=$candidate") \
        >>"$top/apt.log" 2>&1; then
      fetched=$candidate
      break
    fi
  done
  [ -n "$fetched" ] ||
    { cat "$top/apt.log" >&2; echo "debian_source: no source package $source_package $version" >&2; return 1; }
  [ "$fetched" = "$version" ] ||
    echo "debian_source: the source of $source_package $version cannot be fetched; $fetched serves" >&2
  version=$fetched
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  dpkg-source -x "$top/download/${source_package}_${version#*:}.dsc" "$dest" >>"$top/apt.log" 2>&1 ||
    { cat "$top/apt.log" >&2; echo "debian_source: cannot unpack $source_package" >&2; return 1; }
  echo "$version"
}
