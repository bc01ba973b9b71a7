# The packages of a release, sourced by the set-up and the package tests from
# the repository's root (after build.bash): the Debian package, built by the
# Debian tools from debian/ in a copy of the sources, and the browser
# edition's site as a zip. Both take their times from the last commit, so that
# two builds of one commit give the same bytes.

# The version, set once: the project's version in CMakeLists.txt.
project_version() {
  sed -n 's/^project(tarvik VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt
}

source_date_epoch() {
  git log -1 --format=%ct 2>/dev/null || date +%s
}

# The files of the checkout as they are (tracked and new ones, not what git
# ignores), copied into the folder DIR.
copy_checkout() {  # DIR
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$1"
}

# The sources as the checkout holds them in DIR/tarvik-VERSION, with a
# changelog entry for the version.
copy_sources() {  # DIR
  local top=$1/tarvik-$(project_version) epoch
  epoch=${SOURCE_DATE_EPOCH:-$(source_date_epoch)}
  rm -rf "$1" && mkdir -p "$top" || return 1
  copy_checkout "$top" || return 1
  cat >"$top/debian/changelog" <<END
tarvik ($(project_version)) unstable; urgency=medium

  * Release $(project_version).

 -- $(sed -n 's/^Maintainer: //p' debian/control)  $(LC_ALL=C date -u -R -d "@$epoch")
END
}

# Builds tarvik_VERSION_ARCH.deb in DIR (a scratch folder, emptied first) and
# copies it to OUT; DEB_BUILD_OPTIONS passes on (nocheck, ...).
build_deb() {  # DIR OUT
  local dir=$1 out=$2
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(source_date_epoch)}
  copy_sources "$dir" || return 1
  (cd "$dir/tarvik-$(project_version)" && dpkg-buildpackage -b -us -uc -j"$jobs" >../build.log 2>&1) || {
    tail -n 40 "$dir/build.log" >&2
    return 1
  }
  mkdir -p "$out" && cp "$dir"/tarvik_"$(project_version)"_*.deb "$out"/
}

# The browser edition's site, as DIR/tarvik-web-VERSION.zip: one folder of
# static files and the licence, the entries in name order, each dated
# SOURCE_DATE_EPOCH.
build_web_zip() {  # OUT
  local out=$1 name=tarvik-web-$(project_version)
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(source_date_epoch)}
  build_web >/dev/null || return 1
  mkdir -p "$out" &&
    python3 - build/web/site LICENSE "$out/$name.zip" "$name" "$SOURCE_DATE_EPOCH" <<'END'
import os, sys, time, zipfile
site, licence, archive, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
# A zip holds local times from 1980 on, two seconds apart.
stamp = time.gmtime(max(epoch, 315532800))[:6]
files = {os.path.relpath(os.path.join(d, f), site): os.path.join(d, f) for d, _, fs in os.walk(site) for f in fs}
files["LICENSE"] = licence
with zipfile.ZipFile(archive + ".part", "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(files):
        entry = zipfile.ZipInfo(f"{top}/{name}", stamp)
        entry.external_attr = 0o644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(files[name], "rb") as f:
            z.writestr(entry, f.read())
os.replace(archive + ".part", archive)
END
}

# dist/: the Debian package, the site's zip and their SHA256SUMS.
build_packages() {
  rm -rf dist && mkdir dist || return 1
  build_deb build/package/first dist && build_web_zip dist &&
    (cd dist && sha256sum tarvik_*.deb tarvik-web-*.zip >SHA256SUMS)
}
