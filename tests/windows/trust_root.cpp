// Puts a certificate authority into the machine's trusted root store, as an administrator's
// certificate import does: the test's throwaway authority, for the terminal's HTTPS backend.
//   trust_root.exe CA.der
#include <windows.h>

#include <wincrypt.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trust_root.exe CA.der\n");
        return 2;
    }
    FILE* file = _wfopen(argv[1], L"rb");
    if (!file) {
        std::fprintf(stderr, "trust_root: cannot read the certificate\n");
        return 1;
    }
    std::vector<BYTE> der;
    for (int c; (c = std::fgetc(file)) != EOF;)
        der.push_back(BYTE(c));
    std::fclose(file);
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                    CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (!root) {
        std::fprintf(stderr, "trust_root: the root store does not open (%lu)\n", GetLastError());
        return 1;
    }
    const BOOL added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(),
                                                        DWORD(der.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    const DWORD error = GetLastError();
    CertCloseStore(root, 0);
    if (!added) {
        std::fprintf(stderr, "trust_root: the certificate was not added (%lu)\n", error);
        return 1;
    }
    std::printf("trusted\n");
    return 0;
}
