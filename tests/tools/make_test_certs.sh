#!/usr/bin/env bash
# Makes a throwaway certificate authority and server certificates for the tests' HTTPS
# backends, at run time (no key is kept in the repository).   make_test_certs.sh DIR HOST
#   ca.pem                    the authority a test trusts
#   server.pem, server.key    for HOST (a DNS name, or an IPv4 literal), valid now
#   expired.pem               for HOST, valid in 2020 only
#   future.pem                for HOST, valid from 2090 on
#   otherhost.pem             for another host name, valid now
#   stranger.pem              for HOST, valid now, from an authority nobody trusts
# Every certificate shares server.key.
set -euo pipefail
dir=$1
host=$2
mkdir -p "$dir"
cd "$dir"

if [[ "$host" =~ ^[0-9.]+$ ]]; then san="IP:$host"; else san="DNS:$host"; fi

authority() { # name subject
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 \
    -keyout "$1.key" -out "$1.pem" -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    2>/dev/null
}
authority ca "Nelvo POS test authority"
authority stranger-ca "Unknown authority"
openssl genpkey -algorithm ec -pkeyopt ec_paramgen_curve:prime256v1 -out server.key 2>/dev/null

mkdir -p issued
: > index.txt
cat > ca.cnf <<CNF
[ca]
default_ca = issuer
[issuer]
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = anything
unique_subject = no
copy_extensions = none
[anything]
commonName = supplied
[leaf]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = \$ENV::LEAF_SAN
CNF

# issue OUT AUTHORITY SAN START END (YYYYMMDDHHMMSSZ)
issue() {
  openssl rand -hex 8 > serial
  openssl req -new -key server.key -subj "/CN=${3#*:}" -out request.csr 2>/dev/null
  LEAF_SAN=$3 openssl ca -batch -config ca.cnf -extensions leaf -notext \
    -cert "$2.pem" -keyfile "$2.key" -in request.csr -out "$1" \
    -startdate "$4" -enddate "$5" 2>/dev/null
}
now_minus_day=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)
in_thirty_days=$(date -u -d '+30 days' +%Y%m%d%H%M%SZ)
issue server.pem ca "$san" "$now_minus_day" "$in_thirty_days"
issue expired.pem ca "$san" 20200101000000Z 20201231000000Z
issue future.pem ca "$san" 20900101000000Z 20901231000000Z
issue otherhost.pem ca "DNS:other-host.invalid" "$now_minus_day" "$in_thirty_days"
issue stranger.pem stranger-ca "$san" "$now_minus_day" "$in_thirty_days"
rm -rf issued index.txt* serial* request.csr ca.cnf stranger-ca.key ca.key
