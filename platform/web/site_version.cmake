# Writes the service worker of the site folder: the version is the SHA-256
# of the page's files (name and bytes, in order), so that any change of any
# file makes a new version. Run with -DSITE=folder -DSOURCE=template
# -DFILES=a,b,c.
string(REPLACE "," ";" FILES "${FILES}")
set(summed "")
set(listed "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} sum)
  string(APPEND summed "${file} ${sum}\n")
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "'${file}'")
endforeach()
string(SHA256 version "${summed}")
string(SUBSTRING ${version} 0 16 TARVIK_SITE_VERSION)
set(TARVIK_SITE_FILES ${listed})
configure_file(${SOURCE} ${SITE}/offline.js @ONLY)
