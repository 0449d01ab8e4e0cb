# SPDX-License-Identifier: MIT
# playwright-core for the page's tests, installed by `npm ci` as the lock
# file pins it, only when the tests are run and only when the lock file is
# newer than the last install: cmake -DSRC=tests/web -DDEST=DIR -DNPM=npm -P
set(stamp ${DEST}/node_modules/playwright-core/package.json)
if(EXISTS ${stamp} AND NOT ${SRC}/package.json IS_NEWER_THAN ${stamp}
   AND NOT ${SRC}/package-lock.json IS_NEWER_THAN ${stamp})
  return()
endif()
file(MAKE_DIRECTORY ${DEST})
file(COPY ${SRC}/package.json ${SRC}/package-lock.json DESTINATION ${DEST})
# It drives the Chromium that Debian installs and downloads no browser of its own.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 ${NPM} ci --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${DEST}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${stamp})
  message(FATAL_ERROR "npm ci could not install playwright-core into ${DEST}")
endif()
file(TOUCH ${stamp})
