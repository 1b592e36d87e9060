# The build time in seconds since 1970, fixed when the build is configured. string(TIMESTAMP)
# takes SOURCE_DATE_EPOCH when it is set, so that builds can be reproduced.
string(TIMESTAMP KESTRAVO_BUILD_EPOCH "%s" UTC)
