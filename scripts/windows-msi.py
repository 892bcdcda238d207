#!/usr/bin/env python3
"""Writes the WiX source of the terminal's MSI for a deploy folder: windows-msi.py DEPLOY VERSION.
(The .wxs goes beside DEPLOY.)

Installed per machine into Program Files\\Nelvo POS with a Start-menu shortcut. The upgrade code
never changes, so a newer package replaces an older one. Each file is its own component whose
GUID comes from its path, so the same file keeps its component from one version to the next.
The user data folder is not the package's: an uninstall leaves it.
"""
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

UPGRADE_CODE = "6E0C2B7A-3F4D-4C1B-9A57-2D8E5B1F0C93"
NAMESPACE = uuid.UUID("B7E2D3A4-1C5F-4E6A-8B9C-0D1E2F3A4B5C")


def ident(prefix, path):
    return prefix + uuid.uuid5(NAMESPACE, path).hex[:24]


def main():
    deploy, version = sys.argv[1], sys.argv[2]
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="utf-8"?>')
    w('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    w(f'  <Product Id="*" Name="Nelvo POS" Language="1055" Codepage="1254" Version="{version}" '
      f'Manufacturer="Nelvo" UpgradeCode="{UPGRADE_CODE}">')
    w('    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" '
      'Description="Nelvo POS kantin terminali" />')
    w('    <MajorUpgrade DowngradeErrorMessage="Daha yeni bir Nelvo POS sürümü kurulu." />')
    w('    <Media Id="1" Cabinet="nelvo.cab" EmbedCab="yes" />')
    components = []

    def directory(path, indent):
        entries = sorted(os.listdir(path))
        rel_dir = os.path.relpath(path, deploy)
        for name in entries:
            full = os.path.join(path, name)
            rel = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
            if os.path.isdir(full):
                w(f'{indent}<Directory Id="{ident("d", rel)}" Name={quoteattr(name)}>')
                directory(full, indent + "  ")
                w(f'{indent}</Directory>')
            else:
                cid = ident("c", rel)
                components.append(cid)
                guid = str(uuid.uuid5(NAMESPACE, "component:" + rel)).upper()
                w(f'{indent}<Component Id="{cid}" Guid="{guid}" Win64="yes">')
                file_id = "nelvo_pos.exe" if rel == "nelvo_pos.exe" else ident("f", rel)
                # wixl takes sources relative to the .wxs, which sits beside the deploy folder.
                source = os.path.relpath(full, os.path.dirname(os.path.abspath(deploy)))
                w(f'{indent}  <File Id="{file_id}" Name={quoteattr(name)} '
                  f'Source={quoteattr(source)} KeyPath="yes" />')
                w(f'{indent}</Component>')

    w('    <Directory Id="TARGETDIR" Name="SourceDir">')
    w('      <Directory Id="ProgramFiles64Folder">')
    w('        <Directory Id="INSTALLDIR" Name="Nelvo POS">')
    directory(deploy, "          ")
    w('        </Directory>')
    w('      </Directory>')
    w('      <Directory Id="ProgramMenuFolder">')
    w('        <Directory Id="MenuFolder" Name="Nelvo POS">')
    w('          <Component Id="StartMenuShortcut" Guid="3D5A7C1E-9B2F-4E8D-A6C4-1F0B2E3D4C5A" '
      'Win64="yes">')
    w('            <Shortcut Id="StartMenuNelvo" Name="Nelvo POS" Target="[INSTALLDIR]nelvo_pos.exe" '
      'WorkingDirectory="INSTALLDIR" />')
    w('            <RemoveFolder Id="RemoveMenuFolder" On="uninstall" />')
    w('            <RegistryValue Root="HKLM" Key="Software\\Nelvo\\Nelvo POS" Name="shortcut" '
      'Type="integer" Value="1" KeyPath="yes" />')
    w('          </Component>')
    w('        </Directory>')
    w('      </Directory>')
    w('    </Directory>')
    w('    <Feature Id="Main" Level="1">')
    for cid in components:
        w(f'      <ComponentRef Id="{cid}" />')
    w('      <ComponentRef Id="StartMenuShortcut" />')
    w('    </Feature>')
    w('  </Product>')
    w('</Wix>')
    print("\n".join(out))


if __name__ == "__main__":
    main()
