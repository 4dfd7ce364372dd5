/*
 * Ties the stored name of each application setting to the TDW_AppSettings member that holds it and
 * to a default value. The settings are split into constant tables by value type, with the snap
 * switches in a table of their own, and each getter hands out one table as a pointer and a row
 * count. Code that walks these tables can treat all settings of a type alike, so a new setting
 * needs its member and one row here. The key texts are the stored names: renaming one cuts the
 * link to values saved under the old name, while renaming a member does not.
 */
#include "framework/AppSettingsKeys.h"

namespace {

using S = TDW_AppSettings;

// "fx_auto_update" follows "fx_auto_update_preview" so that it wins when loading.
constexpr TDW_BoolKey kBoolKeys[] = {
    {"show_hints", &S::showHints, true},
    {"show_first_calibrate_warning", &S::showFirstCalibrateWarning, true},
    {"auto_scale_mat_to_fit_window", &S::autoScaleMatToFitWindow, true},
    {"keep_drag_objects_on_mat", &S::keepDragObjectsOnMat, true},
    {"check_software_updates", &S::checkSoftwareUpdates, true},
    {"recover_crash", &S::recoverCrash, false},
    {"old_font_scan", &S::oldFontScan, false},
    {"always_overwrite", &S::alwaysOverwrite, false},
    {"auto_prop_tabs", &S::autoPropTabs, true},
    {"display_full_settings_path", &S::displayFullSettingsPath, false},
    {"show_cut_data_sent_window", &S::showCutDataSentWindow, true},
    {"disable_quicktime", &S::disableQuicktime, false},
    {"warn_too_many_fonts", &S::warnTooManyFonts, true},
    {"show_svg_preview", &S::showSvgPreview, true},
    {"show_svg_preview_outlines", &S::showSvgPreviewOutlines, true},
    {"show_vrun_preview", &S::showVrunPreview, true},
    {"disable_open_preview", &S::disableOpenPreview, false},
    {"show_rulers", &S::showRulers, true},
    {"show_grid", &S::showGrid, true},
    {"show_mat_cake_circles", &S::showMatCakeCircles, false},
    {"outlines_only", &S::outlinesOnly, false},
    {"print_outlines_only", &S::printOutlinesOnly, false},
    {"fill_closed_only", &S::fillClosedOnly, true},
    {"show_preview_pen_colors", &S::showPreviewPenColors, true},
    {"show_preview_reg_marks", &S::showPreviewRegMarks, true},
    {"show_preview_print_margins", &S::showPreviewPrintMargins, false},
    {"show_preview_nodes", &S::showPreviewNodes, false},
    {"show_preview_cut", &S::showPreviewCut, true},
    {"show_preview_draw", &S::showPreviewDraw, true},
    {"show_preview_score", &S::showPreviewScore, true},
    {"show_preview_print", &S::showPreviewPrint, false},
    {"cut_connection_check", &S::cutConnectionCheck, false},
    {"keep_proportions_by_default", &S::keepProportionsByDefault, true},
    {"keep_proportions_free_transform", &S::keepProportionsFreeTransform, false},
    {"auto_simplify", &S::autoSimplify, true},
    {"simplify_show_nodes", &S::simplifyShowNodes, false},
    {"export_svg_ds", &S::exportSvgDs, false},
    {"export_reg_marks", &S::exportRegMarks, false},
    {"export_selection", &S::exportSelection, false},
    {"export_bg_transparent", &S::exportBgTransparent, false},
    {"export_crop", &S::exportCrop, false},
    {"export_drop_shadow", &S::exportDropShadow, false},
    {"export_drop_shadow_layers", &S::exportDropShadowLayers, false},
    {"crop_selection", &S::cropSelection, false},
    {"erase_keep_closed", &S::eraseKeepClosed, true},
    {"stencil_neg", &S::stencilNeg, true},
    {"fx_auto_update_preview", &S::fxAutoUpdate, false},
    {"fx_auto_update", &S::fxAutoUpdate, false},
    {"fx_wrapper_at", &S::fxWrapperAt, true},
    {"fx_wrapper_kp", &S::fxWrapperKp, true},
    {"keep_mat_visible", &S::keepMatVisible, true},
    {"remember_last_mat_size", &S::rememberLastMatSize, true},
    {"last_mat_orientation", &S::lastMatOrientation, false},
    {"server_pass", &S::serverPass, false},
    {"autostart_server", &S::autostartServer, false},
};

// A row fits here only if its member is an int, since a pointer to a member of another type does
// not convert. A setting that changes its type has to move to the matching table. The two window
// positions default to -1, so this table has to stay signed.
constexpr TDW_IntKey kIntKeys[] = {
    {"preview_window_x", &S::previewWindowX, -1},
    {"preview_window_y", &S::previewWindowY, -1},
    {"user_grid_hsubdivisions", &S::userGridHSubdivisions, 6},
    {"workspace_alpha_fill", &S::workspaceAlphaFill, 100},
    {"auto_simplify_thresh", &S::autoSimplifyThresh, 10},
    {"simplify_thresh", &S::simplifyThresh, 10},
    {"svg_dpi", &S::svgDpi, 0},
    {"export_dpi", &S::exportDpi, 72},
    {"brush_shape", &S::brushShape, 0},
    {"erase_shape", &S::eraseShape, 0},
    {"shape_star_pts", &S::shapeStarPts, 5},
    {"shape_poly_corners", &S::shapePolyCorners, 5},
    {"tool_submenu_delay", &S::toolSubmenuDelay, 0},
    {"last_mat_xu", &S::lastMatXu, 1200},
    {"last_mat_yu", &S::lastMatYu, 1200},
    {"last_material_wu", &S::lastMaterialWu, 12000},
    {"last_material_hu", &S::lastMaterialHu, 12000},
};

// Both colors lie above 2147483647, the largest 32-bit int: 0xFF000000 is 4278190080. In an int
// row such a constant would be a narrowing error inside the braces, which is why these two have a
// table of their own.
constexpr TDW_UIntKey kUIntKeys[] = {
    {"export_bg_color", &S::exportBgColor, 0xFFFFFFFFu},
    {"export_drop_shadow_color", &S::exportDropShadowColor, 0xFF000000u},
};

constexpr TDW_DoubleKey kDoubleKeys[] = {
    {"touch_thresh", &S::touchThresh, 0.0},
    {"user_grid_hdistance", &S::userGridHDistance, 6.0},
    {"default_shadow_size", &S::defaultShadowSize, 0.05},
    {"angle_constrain", &S::angleConstrain, 15.0},
    {"nudge_increment", &S::nudgeIncrement, 0.01},
    {"arrow_key_increment", &S::arrowKeyIncrement, 0.1},
    {"export_crop_bx", &S::exportCropBx, 0.0},
    {"export_crop_by", &S::exportCropBy, 0.0},
    {"export_drop_shadow_x", &S::exportDropShadowX, 0.1},
    {"export_drop_shadow_y", &S::exportDropShadowY, 0.1},
    {"export_drop_shadow_blur", &S::exportDropShadowBlur, 5.0},
    {"export_drop_shadow_opacity", &S::exportDropShadowOpacity, 0.5},
    {"freehand_smooth", &S::freehandSmooth, 20.0},
    {"brush_thick", &S::brushThick, 0.25},
    {"erase_thick", &S::eraseThick, 0.25},
    {"stencil_width", &S::stencilWidth, 0.1},
    {"shape_star_radius", &S::shapeStarRadius, 0.5},
    {"shape_rrect_radius", &S::shapeRrectRadius, 0.25},
    {"fx_wrapper_td", &S::fxWrapperTd, 2.25},
    {"fx_wrapper_bd", &S::fxWrapperBd, 1.5},
    {"fx_wrapper_sh", &S::fxWrapperSh, 2.25},
    {"fx_wrapper_x", &S::fxWrapperX, 0.0},
    {"fx_wrapper_y", &S::fxWrapperY, 0.0},
    {"fx_wrapper_w", &S::fxWrapperW, 1.0},
    {"fx_wrapper_h", &S::fxWrapperH, 1.0},
    {"last_mat_zoom", &S::lastMatZoom, 1.0},
};

// These rows have the same type as kBoolKeys but are not part of it. Code that walks GetBoolKeys
// alone misses all five, so anything meant to cover every switch must use GetSnapKeys as well.
constexpr TDW_BoolKey kSnapKeys[] = {
    {"snap_grid", &S::snapGrid, false},
    {"snap_obj", &S::snapObj, true},
    {"snap_objc", &S::snapObjC, true},
    {"snap_objl", &S::snapObjL, false},
    {"snap_guide", &S::snapGuide, false},
};

// Taking the array by reference lets the compiler deduce N, so the row count follows the table
// when rows are added or removed; kUIntKeys gives 2. A plain pointer would not compile here.
template <typename Row, std::size_t N>
TDW_KeyTable<Row> Table(const Row (&rows)[N]) {
  // The pointer refers to an array with static storage, so it stays valid for the whole run of the
  // program and nobody has to free it.
  return {rows, N};
}

}  // namespace

// Walk these rows from first to last. With fx_auto_update_preview stored as true and
// fx_auto_update as false, both land in fxAutoUpdate and the later row leaves it false; a reversed
// or sorted walk would leave it true.
TDW_KeyTable<TDW_BoolKey> GetBoolKeys() { return Table(kBoolKeys); }
TDW_KeyTable<TDW_IntKey> GetIntKeys() { return Table(kIntKeys); }
TDW_KeyTable<TDW_UIntKey> GetUIntKeys() { return Table(kUIntKeys); }
TDW_KeyTable<TDW_DoubleKey> GetDoubleKeys() { return Table(kDoubleKeys); }
// Kept apart from GetBoolKeys, although the row type is the same, so that the snap switches can be
// handled as a group.
TDW_KeyTable<TDW_BoolKey> GetSnapKeys() { return Table(kSnapKeys); }
