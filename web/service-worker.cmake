# Writes the page's service worker: web/sw.js with @DROPLET_BUILD@ replaced
# by a hash of the page's files, so a new build is a new worker and cache.
#   cmake -DSOURCE=web/sw.js -DPAGE=build/web/web -P web/service-worker.cmake
set(digest "")
foreach(name droplet.html droplet.js droplet.wasm droplet.data manifest.webmanifest icon.svg)
  file(SHA256 "${PAGE}/${name}" one)
  string(APPEND digest "${one}")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 DROPLET_BUILD)
configure_file("${SOURCE}" "${PAGE}/sw.js" @ONLY)
