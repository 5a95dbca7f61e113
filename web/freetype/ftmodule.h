/* The FreeType modules that the page's program uses, in place of FreeType's
 * list of them all: TrueType faces (the driver and the tables of its files)
 * and the two renderers, anti-aliased and bilevel. The others (autofit, the
 * Type 1, CFF and bitmap formats, SDF, SVG) would only add to its bytes. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
