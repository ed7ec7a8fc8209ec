/*
 * Builds the taskbar badge icon from two GDI bitmaps: a colour bitmap holding the disc and the
 * white label, and a monochrome mask whose black disc marks the opaque pixels. RenderBadgeIcon
 * draws both on memory DCs compatible with the screen and combines them with CreateIconIndirect.
 * It then deletes its own bitmaps, since the icon holds copies of them.
 */
#include "host/win32/badge_icon.h"

#include <string>

#include "host/core/badge_label.h"

namespace zephra::host::win32 {
namespace {

constexpr int labelHeight = -11;        // character height, not cell height
constexpr int cappedLabelHeight = -8;   // "99+" needs the smaller font to fit
constexpr UINT labelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;  // 0x125
constexpr RECT badgeRect{0, 0, badgeIconPixels, badgeIconPixels};

HBITMAP drawColorBitmap(const std::wstring& label, HDC screen) {
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, badgeIconPixels, badgeIconPixels);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);

    // The corners outside the disc stay black. Under a white mask pixel, black colour leaves the
    // screen unchanged, so those corners show as transparent.
    FillRect(dc, &badgeRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH brush = CreateSolidBrush(badgeDiscColor);
    HPEN pen = CreatePen(PS_SOLID, 1, badgeDiscColor);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    Ellipse(dc, 0, 0, badgeIconPixels, badgeIconPixels);
    // Each object is selected out before it is deleted, because GDI does not delete an object that
    // is still selected into a DC.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(brush);
    DeleteObject(pen);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // label.size() > 2 picks the smaller height, so "42" is drawn at -11 and "99+" at -8.
    HFONT font = CreateFontW(label.size() > 2 ? cappedLabelHeight : labelHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
    HGDIOBJ previousFont = SelectObject(dc, font);
    RECT textRect = badgeRect;
    DrawTextW(dc, label.c_str(), -1, &textRect, labelFormat);
    SelectObject(dc, previousFont);
    DeleteObject(font);

    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    return bitmap;
}

HBITMAP drawMaskBitmap(HDC screen) {
    HDC dc = CreateCompatibleDC(screen);
    // One plane at one bit per pixel makes the mask monochrome, whatever the screen's colour
    // depth.
    HBITMAP mask = CreateBitmap(badgeIconPixels, badgeIconPixels, 1, 1, nullptr);
    HGDIOBJ previousBitmap = SelectObject(dc, mask);
    FillRect(dc, &badgeRect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 0, 0, badgeIconPixels, badgeIconPixels);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    return mask;
}

}  // namespace

HICON RenderBadgeIcon(std::int64_t count) {
    if (count <= 0) return nullptr;
    const std::string utf8 = badgeLabel(count);
    const std::wstring label(utf8.begin(), utf8.end());  // digits and "+" only

    HDC screen = GetDC(nullptr);
    HBITMAP color = drawColorBitmap(label, screen);
    HBITMAP mask = drawMaskBitmap(screen);
    // The screen DC is needed only to create the two bitmaps, so it is released as soon as both
    // exist.
    ReleaseDC(nullptr, screen);

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

}  // namespace zephra::host::win32
